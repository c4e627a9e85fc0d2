/*
 * Builds one request per file action and answers it either through a chooser installed with
 * SetFileChooser or through a modal QFileDialog configured from that request.
 */
#include "app/dialogs/file_dialogs.h"

#include <QFileDialog>

namespace morvelo::app {

namespace {

// A function-local static, so the chooser exists on first use and stays empty until SetFileChooser
// fills it.
FileChooser& Chooser() {
  static FileChooser chooser;
  return chooser;
}

QString Ask(QWidget* parent, const FileDialogRequest& request) {
  // When a chooser is installed, Qt's dialog is never built.
  if (Chooser()) return Chooser()(parent, request);
  QFileDialog dialog(parent, request.caption);
  // Save mode accepts a name that does not exist yet; open mode accepts only an existing file.
  dialog.setAcceptMode(request.kind == FileDialogRequest::Kind::Save ? QFileDialog::AcceptSave
                                                                     : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.kind == FileDialogRequest::Kind::Save ? QFileDialog::AnyFile
                                                                   : QFileDialog::ExistingFile);
  dialog.setNameFilters(request.filters);
  if (!request.default_suffix.isEmpty()) dialog.setDefaultSuffix(request.default_suffix);
  if (!request.file_name.isEmpty()) dialog.selectFile(request.file_name);
  // Cancelling, or accepting with nothing selected, gives an empty string; otherwise the first
  // selected path is returned.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

}  // namespace

void SetFileChooser(FileChooser chooser) { Chooser() = std::move(chooser); }

QString ChooseWorkFileToOpen(QWidget* parent) {
  FileDialogRequest request;
  request.kind = FileDialogRequest::Kind::Open;
  request.filters = {QStringLiteral("Vornel书法文件(*.vnlf *.VNLF)")};
  return Ask(parent, request);
}

QString ChooseCoursewareFile(QWidget* parent) {
  FileDialogRequest request;
  request.kind = FileDialogRequest::Kind::Open;
  request.filters = {QStringLiteral("All Vornel课件文件(*.vnl)")};
  request.default_suffix = QStringLiteral("vnl");
  // Surrounding whitespace is trimmed from the answer here and in ChooseExportFile, but not in the
  // two work-file choosers.
  return Ask(parent, request).trimmed();
}

QString ChooseWorkFileToSave(QWidget* parent) {
  FileDialogRequest request;
  request.kind = FileDialogRequest::Kind::Save;
  request.filters = {QStringLiteral("Vornel书法绘画文件(*.vnlf)")};
  request.default_suffix = QStringLiteral("vnlf");
  return Ask(parent, request);
}

QString ChooseExportFile(QWidget* parent) {
  FileDialogRequest request;
  request.kind = FileDialogRequest::Kind::Save;
  request.file_name = QStringLiteral("未命名.bmp");
  request.filters = {QStringLiteral("BMP (*.bmp)"), QStringLiteral("PNG (*.png)"),
                     QStringLiteral("JPEG (*.jpg *.jpeg)")};
  return Ask(parent, request).trimmed();
}

bool IsWorkFileForOpen(const QString& path) {
  // For example "a.VNLF" passes here but fails IsWorkFileForCommandLine, which compares
  // case-sensitively.
  return path.endsWith(QStringLiteral(".vnlf"), Qt::CaseInsensitive);
}

bool IsWorkFileForCommandLine(const QString& path) {
  return path.endsWith(QStringLiteral(".vnlf"), Qt::CaseSensitive);
}

}  // namespace morvelo::app
