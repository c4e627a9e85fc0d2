/*
 * Carries out the main window's file commands against the canvas model, tool controller, layout
 * and host handed in as Parts, and keeps the current work's name and header. Commands that replace
 * the canvas share one order: finish the pending tool, hide the text panel and selection box, let
 * the core rebuild the canvas, and tell the view of the rebuild whether or not it failed. Only on
 * success does AdoptCanvas take over the new header and name and refresh the status bar. Save,
 * export and wallpaper write the flattened canvas picture, and their failures are shown with the
 * path.
 */
#include "app/file_commands.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollArea>
#include <QUrl>

#include "app/canvas_host.h"
#include "app/canvas_view.h"
#include "app/dialogs/courseware_import_dialog.h"
#include "app/dialogs/file_dialogs.h"
#include "app/dialogs/new_canvas_dialog.h"
#include "app/dialogs/work_name_dialog.h"
#include "app/message_box.h"
#include "app/status_bar.h"
#include "app/window_layout.h"
#include "core/canvas/canvas_model.h"
#include "core/documents/canvas_picture.h"
#include "core/documents/courseware_replay.h"
#include "core/documents/image_export.h"
#include "core/documents/new_canvas.h"
#include "core/documents/work_file.h"
#include "core/drawing/tool_controller.h"
#include "core/system/utilities.h"

namespace morvelo::app {

FileCommands::FileCommands(Parts parts) : m_parts(std::move(parts)) {}

// The picture is rendered again on every call, so each save, export or preview reflects the canvas
// as it stands.
Bitmap32 FileCommands::FlattenedPicture() { return RenderCanvasPicture(*m_parts.canvas); }

void FileCommands::PrepareForNewCanvas() {
  // Committing before the rebuild keeps a pending tool action from carrying over onto the replaced
  // canvas.
  m_parts.tools->CommitPending();
  m_parts.host->HideTextPanel();
  m_parts.host->ShowSelectionBox(Rect{});
}

void FileCommands::AdoptCanvas(const CanvasPlan& plan, const WorkFileHeader& header,
                               const std::string& name) {
  // The view is repainted and resynced before the status bar changes; panel 0 gets the core's size
  // text and panel 4 the work name.
  m_parts.canvas->View().RepaintView();
  m_parts.layout->View()->CanvasRebuilt();
  m_work_header = header;
  m_work_name = name;
  StatusBar* status = m_parts.layout->Status();
  status->Panel(0).SetText(QString::fromStdString(plan.SizeText));
  status->Panel(4).SetText(QStringLiteral("名称：") + QString::fromStdString(name));
  // The callback is optional; a Parts without it simply skips the notification.
  if (m_parts.work_adopted) m_parts.work_adopted();
}

void FileCommands::ShowFileError(const QString& path, const Status& status) {
  ShowMessage(m_parts.window,
              path + QStringLiteral("\n") + QString::fromStdString(status.error().message),
              QMessageBox::Ok, QMessageBox::Warning);
}

Status FileCommands::OpenWorkFromCommandLine(const std::string& path) {
  // Name and header are copied out first because the contents are moved into ShowWorkOnCanvas
  // below.
  Result<WorkFileContents> work = OpenWorkFile(path);
  if (!work.ok()) return work.error();
  const std::string name = work->Name;
  const WorkFileHeader header = work->Header;
  PrepareForNewCanvas();
  Result<CanvasPlan> plan = ShowWorkOnCanvas(std::move(*work), *m_parts.canvas);
  // CanvasRebuilt runs before the result is checked, so the view resyncs with the model on failure
  // too; the old name and header are then kept.
  m_parts.layout->View()->CanvasRebuilt();
  if (!plan.ok()) return plan.error();
  AdoptCanvas(*plan, header, name);
  return {};
}

void FileCommands::NewFile() {
  m_parts.tools->CommitPending();
  NewCanvasDialog form(m_parts.window, m_parts.layout->ScrollArea()->size());
  // Cancel leaves the canvas, name and header untouched.
  if (form.exec() != QDialog::Accepted) return;
  const NewCanvasOptions options = ToNewCanvasOptions(form.Choice());
  PrepareForNewCanvas();
  Result<NewCanvasResult> built = BuildNewCanvas(options, *m_parts.canvas);
  m_parts.layout->View()->CanvasRebuilt();
  // This failure involves no file, so only the core's message is shown, without a path.
  if (!built.ok()) {
    ShowMessage(m_parts.window, QString::fromStdString(built.error().message), QMessageBox::Ok,
                QMessageBox::Warning);
    return;
  }
  AdoptCanvas(built->Plan, built->Header, built->Name);
}

void FileCommands::OpenWork() {
  m_parts.tools->CommitPending();
  const QString path = ChooseWorkFileToOpen(m_parts.window);
  QCoreApplication::processEvents();
  // Anything but an existing work file is left alone.
  if (path.isEmpty() || !QFileInfo::exists(path) || !IsWorkFileForOpen(path)) return;
  // Going through OpenWorkPath gives the path the same byte encoding as a command-line open.
  const Status opened = OpenWorkPath(path);
  if (!opened.ok()) ShowFileError(path, opened);
}

Status FileCommands::OpenWorkPath(const QString& path) {
  // QFile::encodeName turns the path into the local file-system encoding, so non-ASCII names reach
  // the core as bytes the platform understands.
  return OpenWorkFromCommandLine(QFile::encodeName(path).toStdString());
}

void FileCommands::SaveWork() {
  m_parts.tools->CommitPending();
  const QString path = ChooseWorkFileToSave(m_parts.window);
  if (path.isEmpty()) return;
  // A work that may not be saved again is refused with the core's message
  // rather than silently, so the user knows nothing was written.
  const Status saved = SaveWorkFile(QFile::encodeName(path).toStdString(), m_work_header,
                                    m_work_name, m_parts.canvas->CanvasColor(), FlattenedPicture());
  if (!saved.ok()) ShowFileError(path, saved);
}

Status FileCommands::ExportPicture(const QString& path) {
  // The core chooses the format from the extension; the path is encoded the same way as for
  // opening.
  return WritePictureFile(FlattenedPicture(), QFile::encodeName(path).toStdString());
}

void FileCommands::ExportWithDialog() {
  m_parts.tools->CommitPending();
  const QString path = ChooseExportFile(m_parts.window);
  if (path.isEmpty()) return;
  const Status written = ExportPicture(path);
  if (!written.ok()) ShowFileError(path, written);
}

void FileCommands::RenameWork() {
  // On accept the name changes in three places that must agree: the member, the header written
  // into work files, and status panel 4.
  WorkNameDialog form(m_parts.window, QString::fromStdString(m_work_name));
  if (form.exec() != QDialog::Accepted) return;
  m_work_name = form.Name().toStdString();
  m_work_header.SetWorkNameUtf8(m_work_name);
  m_parts.layout->Status()->Panel(4).SetText(QStringLiteral("名称：") + form.Name());
}

void FileCommands::ImportCourseware() {
  m_parts.tools->CommitPending();
  CoursewareImportDialog::Links links;
  // The import dialog calls this once per page; each call replaces the canvas in the same order as
  // NewFile, and a returned error leaves the name and header as they were.
  links.import_page = [this](CoursewarePage& page) -> Status {
    PrepareForNewCanvas();
    Result<ImportedPage> imported = ImportCoursewarePage(page, *m_parts.canvas);
    m_parts.layout->View()->CanvasRebuilt();
    if (!imported.ok()) return imported.error();
    AdoptCanvas(imported->Plan, imported->Header, imported->Name);
    // The selection box is shown only for a page that carries a visible one, and only after the
    // new canvas has been adopted.
    if (imported->Selection.Visible) m_parts.host->ShowSelectionBox(imported->Selection.Box);
    QCoreApplication::processEvents();
    // The imported strokes are gone over with the pencil.
    m_parts.tools->SelectTool(ToolChoice::Pencil);
    m_parts.layout->View()->Flush();
    return {};
  };
  CoursewareImportDialog form(m_parts.window, std::move(links));
  form.exec();
}

void FileCommands::SetAsWallpaper() {
  // The file name is the folder string followed by the executable's file name and ".bmp"; an
  // executable named paint gives the folder string plus "paint.bmp".
  const std::string folder = ConfigDirectory();
  QDir().mkpath(QString::fromStdString(folder));
  const QString path = QString::fromStdString(folder) +
                       QFileInfo(QString::fromStdString(OwnExecutablePath())).fileName() +
                       QStringLiteral(".bmp");
  const Status written =
      WritePictureFile(FlattenedPicture(), QFile::encodeName(path).toStdString());
  if (!written.ok()) {
    ShowFileError(path, written);
    return;
  }
  // The desktop is asked through the wallpaper portal; a desktop without one
  // keeps its wallpaper, and the user is told.
  QDBusInterface portal(QStringLiteral("org.freedesktop.portal.Desktop"),
                        QStringLiteral("/org/freedesktop/portal/desktop"),
                        QStringLiteral("org.freedesktop.portal.Wallpaper"),
                        QDBusConnection::sessionBus());
  if (!portal.isValid()) {
    ShowFileError(path, MakeError(ErrorKind::Unavailable, "桌面没有提供设置墙纸的服务。"));
    return;
  }
  // An empty parent-window string is passed; show-preview false asks the portal for no preview,
  // and set-on "background" targets the desktop background.
  QVariantMap options;
  options.insert(QStringLiteral("show-preview"), false);
  options.insert(QStringLiteral("set-on"), QStringLiteral("background"));
  const QDBusMessage reply = portal.call(QStringLiteral("SetWallpaperURI"), QString(),
                                         QUrl::fromLocalFile(path).toString(), options);
  // Only an error reply to the call itself is reported; the outcome of the portal request
  // afterwards is not awaited.
  if (reply.type() == QDBusMessage::ErrorMessage) {
    ShowFileError(path, MakeError(ErrorKind::Unavailable, reply.errorMessage().toStdString()));
  }
}

}  // namespace morvelo::app
