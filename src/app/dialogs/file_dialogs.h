#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace morvelo::app {

// The file dialogs of the open, save and export actions. Each asks through
// a replaceable chooser (Qt's file dialog by default) so tests can answer.
struct FileDialogRequest {
  enum class Kind { Open, Save };
  Kind kind = Kind::Open;
  QString caption;
  QString file_name;       // preset name
  QStringList filters;     // Qt name filters, first selected
  QString default_suffix;  // added when the user typed none
};
using FileChooser = std::function<QString(QWidget* parent, const FileDialogRequest& request)>;
// Replaces the chooser; an empty function restores Qt's dialog.
void SetFileChooser(FileChooser chooser);

// Open: "Vornel书法文件(*.vnlf)". Empty when cancelled.
QString ChooseWorkFileToOpen(QWidget* parent);
// Save: "Vornel书法绘画文件(*.vnlf)", default extension "vnlf".
QString ChooseWorkFileToSave(QWidget* parent);
// Export: preset "未命名.bmp"; BMP, PNG and JPEG offered, and the
// picture is written in the format its extension names.
QString ChooseExportFile(QWidget* parent);

// The courseware import: "All Vornel课件文件(*.vnl)", default extension
// "vnl". Empty when cancelled.
QString ChooseCoursewareFile(QWidget* parent);

// Whether the open action takes `path`: extension ".vnlf" in any case.
bool IsWorkFileForOpen(const QString& path);
// Whether the command line takes `path`: extension exactly ".vnlf".
bool IsWorkFileForCommandLine(const QString& path);

}  // namespace morvelo::app
