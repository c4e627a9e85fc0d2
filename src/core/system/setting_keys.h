#pragma once

// Every key of the settings file (section "vnl_v1"), with the default text
// its readers pass where that default is a fixed text. Keys are spelled exactly as in the file.
namespace morvelo::setting_keys {

// Main window creation; pen-size popup, tool switching.
inline constexpr char kVaro2ToolsPenSize[] = "Varo2ToolsPenSize";  // default "2"
// Colour table index of the current colour.
inline constexpr char kVaro2ToolsMyColorType[] = "Varo2ToolsMyColorType";  // default "13"
// Current colour as ColorRef; written, never read.
inline constexpr char kVaro2ToolsMyColor[] = "Varo2ToolsMyColor";
// Fill style 0-7 of rectangles and circles.
inline constexpr char kShapeBrushStyle[] = "ShapeBrushStyle";  // default "0"
// Flag: keep the fill-style dialog open ("始终显示").
inline constexpr char kPBurshStyleDisplayTrue[] = "pBurshStyleDisplayTrue";  // default "0"
// Colour index of the sample panel and shape gradient; lenient, never written.
inline constexpr char kCanvasBGColor[] = "CanvasBGColor";
// Position of the pen-size popup; -1 places it over its button. Never written.
inline constexpr char kLSBPF_l[] = "LSBPF_l";  // default "-1" first, then "0"
inline constexpr char kLSBPF_t[] = "LSBPF_t";  // default "0"
// Position of the colour popup, same rules. Never written.
inline constexpr char kCBPF_l[] = "CBPF_l";  // default "-1" first, then "0"
inline constexpr char kCBPF_t[] = "CBPF_t";  // default "0"
// Login dialog. The password itself goes to the system keyring, never here.
inline constexpr char kPRememberPassword[] = "pRememberPassword";  // default "0"
inline constexpr char kPUser[] = "pUser";
inline constexpr char kPPasswd[] = "pPasswd";
// New-canvas dialog.
inline constexpr char kNCanvasBGColor[] = "nCanvasBGColor";  // lenient, fallback 39
inline constexpr char kNCanvasWidth[] = "nCanvasWidth";      // default: scroll box width - 16
inline constexpr char kNCanvasHeight[] = "nCanvasHeight";    // default: scroll box height - 16
inline constexpr char kEMRow[] = "eMRow";                    // default "4"
inline constexpr char kEMCol[] = "eMCol";                    // default "8"
inline constexpr char kEMValue[] = "eMValue";                // default "100"
inline constexpr char kEMColor[] = "eMColor";                // default "255" (red)
inline constexpr char kRbBGMode[] = "rbBGMode";              // default "1"
inline constexpr char kEHType[] = "eHType";                  // default "0"
inline constexpr char kEHValue[] = "eHValue";                // default "100"
inline constexpr char kEHColor[] = "eHColor";                // default "0" (black)
// Full path of the running executable, for the file association.
inline constexpr char kMorveloFile[] = "MorveloFile";  // default "MorveloFile.exe"

// The fixed default texts of the table.
inline constexpr char kDefaultPenSize[] = "2";
inline constexpr char kDefaultColorType[] = "13";
inline constexpr char kDefaultShapeBrushStyle[] = "0";
inline constexpr char kDefaultPopupLeft[] = "-1";
inline constexpr char kDefaultPopupPosition[] = "0";
inline constexpr char kDefaultEMRow[] = "4";
inline constexpr char kDefaultEMCol[] = "8";
inline constexpr char kDefaultEMValue[] = "100";
inline constexpr char kDefaultEMColor[] = "255";
inline constexpr char kDefaultRbBGMode[] = "1";
inline constexpr char kDefaultEHType[] = "0";
inline constexpr char kDefaultEHValue[] = "100";
inline constexpr char kDefaultEHColor[] = "0";
inline constexpr char kDefaultMorveloFile[] = "MorveloFile.exe";
inline constexpr char kFlagOff[] = "0";
inline constexpr char kFlagOn[] = "1";

// The fallback of every colour-index key read leniently (white).
inline constexpr int kColorIndexFallback = 39;
// Valid colour-table indexes.
inline constexpr int kColorIndexMin = 0;
inline constexpr int kColorIndexMax = 39;

}  // namespace morvelo::setting_keys
