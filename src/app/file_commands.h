#pragma once

#include <QString>
#include <functional>
#include <string>

#include "core/documents/work_file_header.h"
#include "core/raster/bitmap32.h"
#include "core/system/result.h"

class QWidget;

namespace morvelo {
class CanvasModel;
class ToolController;
struct CanvasPlan;
}  // namespace morvelo

namespace morvelo::app {

class CanvasHost;
class WindowLayout;

// The main window's file commands: new, open, save, export, rename, the
// courseware import and the wallpaper, and the current work's name and
// header. Each failure is shown in a message box naming the file and the
// reason; the canvas stays as it was.
class FileCommands {
 public:
  struct Parts {
    QWidget* window = nullptr;  // parent of the dialogs and message boxes
    CanvasModel* canvas = nullptr;
    ToolController* tools = nullptr;
    WindowLayout* layout = nullptr;
    CanvasHost* host = nullptr;
    // A new, opened or imported work has taken the canvas: the window enables
    // its tools and forgets the old work's publishing address.
    std::function<void()> work_adopted;
  };

  explicit FileCommands(Parts parts);

  void NewFile();
  void OpenWork();
  // Opens `path` as the open command does (the extension in any case).
  Status OpenWorkPath(const QString& path);
  // Opens the work at `path` (file-system bytes) onto a new canvas. The file
  // is read and checked completely first, so a damaged file leaves the
  // window as it was.
  Status OpenWorkFromCommandLine(const std::string& path);
  void SaveWork();
  // Writes the flattened picture to `path` in the format its extension names.
  Status ExportPicture(const QString& path);
  void ExportWithDialog();
  void RenameWork();
  void ImportCourseware();
  // Writes the picture into the configuration folder and asks the desktop's
  // wallpaper portal to show it.
  void SetAsWallpaper();

  // The flattened picture of the canvas: colour, background, drawing and a
  // shown floating piece.
  Bitmap32 FlattenedPicture();
  // The name of the current work (UTF-8), as the status bar shows it.
  const std::string& WorkName() const { return m_work_name; }
  // The header of the current work, written at the start of every work file.
  WorkFileHeader& WorkHeader() { return m_work_header; }

 private:
  // Finishes the pending tool and hides the text panel and the selection
  // box before the canvas is replaced.
  void PrepareForNewCanvas();
  // Finishes what the window shows of a canvas the core has just rebuilt
  // for a new, opened or imported work, and takes over its header and name.
  void AdoptCanvas(const CanvasPlan& plan, const WorkFileHeader& header, const std::string& name);
  void ShowFileError(const QString& path, const Status& status);

  Parts m_parts;
  std::string m_work_name;
  WorkFileHeader m_work_header{};
};

}  // namespace morvelo::app
