#pragma once

// Every key of the settings file (section "vnl_v1"), with the default text
// its readers pass where that default is a fixed text. The constants say what
// a key holds; the strings are the keys exactly as the file spells them,
// which existing settings files depend on.
namespace morvelo::setting_keys {

// Main window creation; pen-size popup, tool switching.
inline constexpr char kPenSize[] = "Varo2ToolsPenSize";  // default "2"
// Colour table index of the current colour.
inline constexpr char kColorIndex[] = "Varo2ToolsMyColorType";  // default "13"
// Current colour as ColorRef; written, never read.
inline constexpr char kCurrentColor[] = "Varo2ToolsMyColor";
// Fill style 0-7 of rectangles and circles.
inline constexpr char kFillStyle[] = "ShapeBrushStyle";  // default "0"
// Flag: keep the fill-style dialog open ("始终显示").
inline constexpr char kKeepFillStylesOpen[] = "pBurshStyleDisplayTrue";  // default "0"
// Colour index of the sample panel and shape gradient; lenient, never written.
inline constexpr char kSampleBackgroundIndex[] = "CanvasBGColor";
// Position of the pen-size popup; -1 places it over its button. Never written.
inline constexpr char kPenSizePopupLeft[] = "LSBPF_l";  // default "-1" first, then "0"
inline constexpr char kPenSizePopupTop[] = "LSBPF_t";   // default "0"
// Position of the colour popup, same rules. Never written.
inline constexpr char kColorPopupLeft[] = "CBPF_l";  // default "-1" first, then "0"
inline constexpr char kColorPopupTop[] = "CBPF_t";   // default "0"
// Login dialog. The password itself goes to the system keyring, never here.
inline constexpr char kRememberPassword[] = "pRememberPassword";  // default "0"
inline constexpr char kAccountName[] = "pUser";
// A password left in clear here is moved into the keyring and the key
// written empty.
inline constexpr char kStoredPassword[] = "pPasswd";
// New-canvas dialog.
inline constexpr char kNewCanvasColorIndex[] = "nCanvasBGColor";  // lenient, fallback 39
inline constexpr char kNewCanvasWidth[] = "nCanvasWidth";         // default: scroll box width - 16
inline constexpr char kNewCanvasHeight[] = "nCanvasHeight";       // default: scroll box height - 16
inline constexpr char kGridRows[] = "eMRow";                      // default "4"
inline constexpr char kGridColumns[] = "eMCol";                   // default "8"
inline constexpr char kGridCellSize[] = "eMValue";                // default "100"
inline constexpr char kGridColor[] = "eMColor";                   // default "255" (red)
inline constexpr char kBackgroundMode[] = "rbBGMode";             // default "1"
inline constexpr char kSteleLayout[] = "eHType";                  // default "0"
inline constexpr char kSteleSpacing[] = "eHValue";                // default "100"
inline constexpr char kSteleColor[] = "eHColor";                  // default "0" (black)
// Full path of the running executable, for the file association.
inline constexpr char kExecutablePath[] = "MorveloFile";  // default "MorveloFile.exe"

// The fixed default texts of the table.
inline constexpr char kDefaultPenSize[] = "2";
inline constexpr char kDefaultColorIndex[] = "13";
inline constexpr char kDefaultFillStyle[] = "0";
inline constexpr char kDefaultPopupLeft[] = "-1";
inline constexpr char kDefaultPopupPosition[] = "0";
inline constexpr char kDefaultGridRows[] = "4";
inline constexpr char kDefaultGridColumns[] = "8";
inline constexpr char kDefaultGridCellSize[] = "100";
inline constexpr char kDefaultGridColor[] = "255";
inline constexpr char kDefaultBackgroundMode[] = "1";
inline constexpr char kDefaultSteleLayout[] = "0";
inline constexpr char kDefaultSteleSpacing[] = "100";
inline constexpr char kDefaultSteleColor[] = "0";
inline constexpr char kDefaultExecutablePath[] = "MorveloFile.exe";
inline constexpr char kFlagOff[] = "0";
inline constexpr char kFlagOn[] = "1";

// The fallback of every colour-index key read leniently (white).
inline constexpr int kColorIndexFallback = 39;
// Valid colour-table indexes.
inline constexpr int kColorIndexMin = 0;
inline constexpr int kColorIndexMax = 39;

}  // namespace morvelo::setting_keys
