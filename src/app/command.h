#pragma once

#include <cstdint>

namespace morvelo::app {

// What a button or a menu item of the main window asks for. The window keeps
// one handler per command (MainWindow::RunCommand); widgets carry the
// command they run, never a name to be compared.
enum class Command : uint8_t {
  NewWork,
  OpenWork,
  SaveWork,
  RenameWork,
  PublishWork,
  ExportPicture,
  OpenWorksCentre,
  OpenMicroblog,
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
  PointerTool,
  MediumBrushTool,
  SmallBrushTool,
  FountainPenTool,
  PencilTool,
  AirbrushTool,
  EraserTool,
  AreaClearTool,
  AreaMoveTool,
  ColorFillTool,
  DashedLineTool,
  StraightLineTool,
  VerticalLineTool,
  HorizontalLineTool,
  RectangleTool,
  CircleTool,
  TextTool,
};

inline constexpr int kCommandCount = int(Command::TextTool) + 1;

}  // namespace morvelo::app
