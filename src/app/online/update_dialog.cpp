/*
 * Builds the fixed-size update dialog from an UpdateReply and carries out its download and close
 * actions. UpdateActions can replace the updater path, the way the program ends and the way an
 * address is opened, and each one left empty gets a default. Download either starts the updater
 * and ends the program, or opens the download address. For a forced reply, done is overridden so
 * that any way of closing the dialog goes through EndProgram. The m_ending flag lets EndProgram
 * close the dialog only once.
 */
#include "app/online/update_dialog.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>

#include "app/application.h"
#include "app/online/service_addresses.h"
#include "core/system/version.h"

namespace morvelo::app {

namespace {

// A sunken, bold, coloured label used for the two version fields and the forced-update notice.
QLabel* Panel(QWidget* parent, const char* name, const QString& text, const char* colour,
              QRect geometry) {
  auto* panel = new QLabel(text, parent);
  panel->setObjectName(name);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setStyleSheet(QString("color: %1; font-weight: bold;").arg(colour));
  panel->setGeometry(geometry);
  return panel;
}

}  // namespace

UpdateDialog::UpdateDialog(QWidget* parent, UpdateReply reply, UpdateActions actions)
    : QDialog(parent), m_reply(std::move(reply)), m_actions(std::move(actions)) {
  setObjectName("updateDialog");
  setWindowTitle(QString::fromUtf8(kApplicationTitle));
  setFixedSize(432, 199);
  // The default path is filled in here, so Download checks only one path.
  if (m_actions.updater_path.isEmpty())
    m_actions.updater_path = QCoreApplication::applicationDirPath() + "/MorveloUpdate";

  auto* header = new QLabel(QStringLiteral("软件升级"), this);
  header->setGeometry(0, 0, 432, 41);
  header->setStyleSheet(
      "background: white; padding-left: 48px; font-family: '楷体_GB2312', 'AR PL UKai CN';"
      "font-size: 21px; font-weight: bold;");

  auto* current_label = new QLabel(QStringLiteral("当前版本："), this);
  current_label->setObjectName("currentVersionLabel");
  current_label->setGeometry(24, 56, 70, 25);
  Panel(this, "currentVersion", QString::fromUtf8(kVersionText), "green", {96, 56, 185, 25});
  auto* new_label = new QLabel(QStringLiteral("最新版本："), this);
  new_label->setObjectName("newVersionLabel");
  new_label->setGeometry(24, 88, 70, 25);
  Panel(this, "newVersion", QString::fromStdString(m_reply.NewVersion), "red", {96, 88, 185, 25});

  auto* download = new QPushButton(QStringLiteral("下载升级"), this);
  download->setObjectName("downloadButton");
  download->setGeometry(304, 60, 103, 44);
  download->setFlat(true);
  download->setCursor(Qt::PointingHandCursor);
  download->setStyleSheet("text-decoration: underline;");
  // Without a download address there is nothing to fetch, so the button stays disabled.
  download->setEnabled(!m_reply.DownloadUrl.empty());
  connect(download, &QPushButton::clicked, this, &UpdateDialog::Download);

  QLabel* forced = Panel(this, "forcedUpdateNotice", QStringLiteral("⚠ 系统提示：需要强制升级"), "red",
                         {24, 124, 321, 28});
  forced->setVisible(m_reply.IsForced());

  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName("cancelButton");
  cancel->setGeometry(344, 162, 75, 26);
  cancel->setFlat(true);
  // Not auto-default, so the cancel button does not take the default-button role when it gets
  // focus.
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void UpdateDialog::Download() {
  const QString url = QString::fromStdString(m_reply.DownloadUrl);
  const QFileInfo updater(m_actions.updater_path);
  // A missing or non-executable updater falls through to opening the address instead.
  if (updater.isFile() && updater.isExecutable()) {
    // Arguments go to the updater as they are, without a shell in between.
    QProcess::startDetached(updater.absoluteFilePath(),
                            {url, QString::fromStdString(m_reply.UpdaterArgument)});
    // The updater runs detached, so it outlives this program ending here.
    EndProgram();
    return;
  }
  // The address comes from the update service: only web addresses are opened.
  const QUrl address(url);
  if (!IsWebAddress(address)) return;
  if (m_actions.open_url)
    m_actions.open_url(address);
  else
    QDesktopServices::openUrl(address);
}

void UpdateDialog::EndProgram() {
  // Guards against re-entry: the QDialog::done call below would otherwise be routed back here by
  // the override of done.
  if (m_ending) return;
  m_ending = true;
  if (m_actions.end_program)
    m_actions.end_program();
  else
    QCoreApplication::quit();
  // Calls the base done directly, so a forced reply does not loop back into EndProgram.
  QDialog::done(QDialog::Rejected);
}

void UpdateDialog::done(int result) {
  // Cancel, Esc and the close box all end in done through reject. For a forced reply, every one of
  // them ends the program instead of only closing the dialog.
  if (m_reply.IsForced() && !m_ending) {
    EndProgram();
    return;
  }
  QDialog::done(result);
}

}  // namespace morvelo::app
