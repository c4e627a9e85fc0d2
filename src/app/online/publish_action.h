#pragma once

// PublishAction: "发布我的原创" and the upload address held
// between publishes (`PublishAddress`).
//
//   PublishAction publish(main_window, hooks, TempDirectory());
//   publish.Execute();                 // the whole publish sequence
//   publish.ForgetPublishAddress();    // on new canvas, open work, import
//
// Execute: names the work if it has no name; logs in with LoginDialog
// when no address is held; writes "dave.jpg" and "dave.vnlf" into the
// private temporary folder; runs the publish dialog modally. Each upload's
// answer replaces the held address, so a second publish of the same work
// needs no login. A preview or work file that cannot be written (a NoResave
// work) stops the publish with the error's message.

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "core/system/result.h"

class QWidget;

namespace morvelo::app {

// What the publish needs from the main window.
struct PublishHooks {
  std::function<QString()> work_name;      // the current work name (UTF-8)
  std::function<void()> ensure_work_name;  // the rename command, run when the name is empty
  std::function<uint8_t()> no_resave;      // the work header's NoResave byte
  std::function<Status(const std::string& path)> save_preview;    // SaveCanvasJpeg
  std::function<Status(const std::string& path)> save_work_file;  // SaveWorkFile
  std::function<void(const QString& text)> notify;                // ShowSystemMessage
};

class PublishAction : public QObject {
  Q_OBJECT

 public:
  // `temp_directory` is the private temporary folder with its trailing "/".
  PublishAction(QWidget* main_window, PublishHooks hooks, std::string temp_directory);

  void Execute();

  const QString& PublishAddress() const { return m_publish_address; }
  void ForgetPublishAddress() { m_publish_address.clear(); }

  // Replaces the login step: returns true and the login reply when logged
  // in. The default shows LoginDialog modally. For tests.
  using LoginRunner = std::function<bool(QString& login_reply)>;
  void SetLoginRunner(LoginRunner runner) { m_login_runner = std::move(runner); }

  std::string PreviewPath() const { return m_temp_directory + "dave.jpg"; }
  std::string WorkPath() const { return m_temp_directory + "dave.vnlf"; }

 signals:
  // The publish dialog's progress text, e.g. "37.50%".
  void UploadProgress(const QString& text);

 private:
  bool RunLogin(QString& login_reply);

  QWidget* m_main_window;
  PublishHooks m_hooks;
  std::string m_temp_directory;
  QString m_publish_address;
  LoginRunner m_login_runner;
};

}  // namespace morvelo::app
