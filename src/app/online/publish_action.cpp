/*
 * Runs the publish sequence for the main window. It names the work when needed, gets an upload
 * address by logging in when none is held, writes the preview and work files into the temporary
 * folder, then runs PublishDialog to send them. The hooks supply the name, the file writers and
 * the notifier. m_publish_address lasts between Execute calls and is replaced by each upload's
 * response, so a later publish skips the login unless that response was empty.
 */
#include "app/online/publish_action.h"

#include "app/application.h"
#include "app/message_box.h"
#include "app/online/login_dialog.h"
#include "app/online/publish_dialog.h"
#include "core/online/upload_address.h"

namespace morvelo::app {

PublishAction::PublishAction(QWidget* main_window, PublishHooks hooks, std::string temp_directory)
    : QObject(main_window),
      m_main_window(main_window),
      m_hooks(std::move(hooks)),
      m_temp_directory(std::move(temp_directory)) {
  // Ensures the separator so PreviewPath and WorkPath only append a file name; an empty folder
  // stays empty and yields bare file names.
  if (!m_temp_directory.empty() && m_temp_directory.back() != '/') m_temp_directory += '/';
}

bool PublishAction::RunLogin(QString& login_reply) {
  // A runner set for tests replaces the dialog entirely.
  if (m_login_runner) return m_login_runner(login_reply);
  LoginDialog form(m_main_window);
  form.setWindowTitle(QString::fromUtf8(kApplicationTitle) + QStringLiteral("(用户登录)"));
  if (form.exec() != QDialog::Accepted) return false;
  login_reply = form.LoginReply();
  return true;
}

void PublishAction::Execute() {
  // The rename runs only when both hooks exist and the name is empty.
  if (m_hooks.work_name && m_hooks.work_name().isEmpty() && m_hooks.ensure_work_name)
    m_hooks.ensure_work_name();

  if (m_publish_address.isEmpty()) {
    QString login_reply;
    if (!RunLogin(login_reply)) return;
    m_publish_address = login_reply;
  }
  // Checks the held address as well as a fresh login reply; an unusable one returns without a
  // message and leaves the held address as it is.
  if (!IsUsablePublishAddress(m_publish_address.toStdString())) return;
  m_publish_address = QString::fromStdString(ApplyVnlsScheme(m_publish_address.toStdString()));

  // Both files are written before anything is sent. When either cannot be
  // written (a NoResave work refuses to be saved), the publish stops: an
  // older "dave.vnlf" from an earlier publish must not go out in its place.
  for (const auto& [save, path] : {std::pair{&m_hooks.save_preview, PreviewPath()},
                                   std::pair{&m_hooks.save_work_file, WorkPath()}}) {
    // A missing hook counts as a CannotWrite failure naming the path, so both files must be
    // writable before the dialog opens.
    const Status status =
        *save ? (*save)(path) : Status(MakeError(ErrorKind::CannotWrite, "无法保存 " + path));
    if (!status.ok()) {
      ShowMessage(m_main_window, QString::fromStdString(status.error().message), QMessageBox::Ok,
                  QMessageBox::Warning);
      return;
    }
  }

  PublishDialog form(m_main_window, m_hooks.notify);
  form.setWindowTitle(QString::fromUtf8(kApplicationTitle) + QStringLiteral("(提交原创)"));
  // The cast to unsigned makes the uint8_t NoResave value format as a decimal number; without the
  // hook the category is "0".
  form.SetUpload({m_publish_address, QString::fromStdString(PreviewPath()),
                  QString::fromStdString(WorkPath()),
                  m_hooks.work_name ? m_hooks.work_name() : QString(),
                  QString::number(m_hooks.no_resave ? unsigned(m_hooks.no_resave()) : 0u)});
  connect(&form, &PublishDialog::UploadFinished, this,
          [this](const QString& response) { m_publish_address = response; });
  connect(&form, &PublishDialog::ProgressChanged, this, &PublishAction::UploadProgress);
  form.StartUpload();
  // An upload that failed before it started leaves nothing to watch.
  if (form.IsBusy()) form.exec();
}

}  // namespace morvelo::app
