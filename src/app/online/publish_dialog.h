#pragma once

// PublishDialog: the publish dialog. It uploads the preview and the work file
// with the title as one multipart POST, shows the share sent as "37.50%", and
// reports the outcome.
//
//   PublishDialog form(parent, notify);
//   form.SetUpload({address, preview_path, work_path, title, "0"});
//   connect(&form, &PublishDialog::UploadFinished, ...);  // the next address
//   form.StartUpload();
//   form.exec();
//
// Success: `notify` gets "原创作品提交完毕。", both files are deleted and the
// dialog closes. Failure: "提交失败(...)。" and the dialog stays open. Closing
// it during the transfer stops the transfer: "提交已取消。", files kept.

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;

namespace morvelo::app {

// What the publish action hands to the dialog before the transfer starts.
struct PublishUpload {
  QString UploadAddress;  // as held; trimmed and with spaces as "%20" when sent
  QString PreviewPath;    // "…/dave.jpg"
  QString WorkPath;       // "…/dave.vnlf"
  QString WorkTitle;      // UTF-8 here, GBK on the wire
  QString WorkCategory;   // the work's NoResave byte in decimal
};

class PublishDialog : public QDialog {
  Q_OBJECT

 public:
  // `notify` shows a notification (the main window's ShowSystemMessage).
  PublishDialog(QWidget* parent, std::function<void(const QString&)> notify);
  ~PublishDialog() override;

  void SetUpload(PublishUpload upload) { m_upload = std::move(upload); }

  // Builds the request from the upload fields and starts it in the
  // background. Does nothing while a transfer of this dialog runs.
  void StartUpload();
  bool IsBusy() const { return m_reply != nullptr; }

 signals:
  // Each time a block has been sent: the progress text, e.g. "37.50%".
  void ProgressChanged(const QString& text);
  // After the transfer has ended, whatever its outcome: the response body as
  // CR LF lines, which becomes the held upload address (empty on failure).
  void UploadFinished(const QString& response);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void UploadProgress(qint64 sent, qint64 total);
  void TransferFinished();
  void Failed(const QString& error_text);
  void StopTransfer();

  std::function<void(const QString&)> m_notify;
  PublishUpload m_upload;
  QNetworkAccessManager* m_manager = nullptr;
  QNetworkReply* m_reply = nullptr;
  QProgressBar* m_progress = nullptr;
  QLabel* m_info = nullptr;
};

}  // namespace morvelo::app
