#pragma once

// UpdateDialog: the update dialog, shown when the update service names a newer
// version and a download address.
//
//   UpdateDialog form(parent, reply, actions);
//   form.exec();
//
// "下载升级" starts the updater "MorveloUpdate" beside the executable when it
// exists (and then ends this program), otherwise hands the download address
// to the browser. Closing a forced update ("R") ends this program.

#include <QDialog>
#include <QString>
#include <QUrl>
#include <functional>

#include "core/online/update_reply.h"

namespace morvelo::app {

// What the dialog does to the world; each member has a sensible default when
// left empty. Tests replace them.
struct UpdateActions {
  QString updater_path;                       // default: beside the executable
  std::function<void()> end_program;          // default: quits this program only
  std::function<bool(const QUrl&)> open_url;  // default: QDesktopServices
};

class UpdateDialog : public QDialog {
  Q_OBJECT

 public:
  UpdateDialog(QWidget* parent, UpdateReply reply, UpdateActions actions);

  void Download();

 protected:
  void done(int result) override;

 private:
  void EndProgram();

  UpdateReply m_reply;
  UpdateActions m_actions;
  bool m_ending = false;
};

}  // namespace morvelo::app
