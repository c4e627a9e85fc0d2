#pragma once

#include <cstdint>

namespace morvelo::app {

// What a button or a menu item of the main window asks for, besides choosing
// a tool (tool buttons carry their ToolChoice). The window keeps one handler
// per command (MainWindow::RunCommand); widgets carry the command they run,
// never a name to be compared.
enum class Command : uint8_t {
  NewWork,
  OpenWork,
  SaveWork,
  RenameWork,
  PublishWork,
  ExportPicture,
  SetAsWallpaper,
  ImportCourseware,
  Quit,
  OpenWorksCentre,
  OpenMicroblog,
  OpenProductSite,
  DownloadDriver,
  DownloadTabletRegistry,
  ShowAbout,
  PenSizePopup,
  ColorPopup,
  ColorMixer,
  FillStyles,
  ShapeChooser,
  QuickRed,
  QuickBlue,
  QuickGreen,
  QuickBlack,
  ClearCanvas,
};

inline constexpr int kCommandCount = int(Command::ClearCanvas) + 1;

}  // namespace morvelo::app
