/*
 * Sends the preview and the work file with the title and category as one multipart POST and shows
 * its progress. StartUpload checks the address, reads both files, builds the body and posts it
 * through a fresh network manager. A non-null m_reply is the busy state read by IsBusy,
 * TransferFinished and StopTransfer. The finish handler and the cancel path each clear m_reply
 * before doing anything else, so only the first of them reports the end with UploadFinished.
 */
#include "app/online/publish_dialog.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <chrono>
#include <optional>

#include "app/message_box.h"
#include "app/online/service_addresses.h"
#include "core/online/form_encoding.h"
#include "core/online/multipart_body.h"
#include "core/online/upload_address.h"
#include "core/system/encoding.h"

namespace morvelo::app {

namespace {

// Used as the request's transfer timeout: 60,000 ms, or one minute.
constexpr int kWaitLimitMs = 60 * 1000;

// nullopt only when the file cannot be opened; an empty file gives an empty string and is uploaded
// as such.
std::optional<std::string> ReadFileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll().toStdString();
}

}  // namespace

PublishDialog::PublishDialog(QWidget* parent, std::function<void(const QString&)> notify)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint |
                          Qt::WindowTitleHint),
      m_notify(std::move(notify)) {
  setObjectName("publishDialog");
  resize(583, 69);
  setStyleSheet("QDialog { background: white; }");
  auto* layout = new QHBoxLayout(this);
  auto* image_title = new QLabel(this);
  image_title->setObjectName("titlePicture");
  image_title->setFixedSize(32, 32);
  m_progress = new QProgressBar(this);
  m_progress->setObjectName("progressBar");
  m_progress->setFixedSize(460, 21);
  // The range counts hundredths of a percent, matching the `percent * 100` value set in
  // UploadProgress.
  m_progress->setRange(0, 10000);
  m_progress->setValue(0);
  m_progress->setTextVisible(false);
  m_info = new QLabel(QStringLiteral("0.0%"), this);
  m_info->setObjectName("statusText");
  m_info->setStyleSheet("color: blue; font-weight: bold;");
  layout->addWidget(image_title);
  layout->addWidget(m_progress);
  layout->addWidget(m_info);
}

// Disconnects before aborting, so the finished signal that abort triggers cannot reach
// TransferFinished on a dialog being destroyed; no UploadFinished is emitted here.
PublishDialog::~PublishDialog() {
  if (m_reply != nullptr) {
    disconnect(m_reply, nullptr, this, nullptr);
    m_reply->abort();
  }
}

void PublishDialog::StartUpload() {
  if (IsBusy()) return;
  const QUrl url(
      QString::fromStdString(UploadTransferAddress(m_upload.UploadAddress.toStdString())));
  // The address comes from the server: only web addresses are posted to.
  if (!IsWebAddress(url)) {
    // m_reply stays null, so IsBusy is false and the caller skips exec; the empty UploadFinished
    // clears the held address.
    Failed(QStringLiteral("无效的上传地址: %1").arg(url.toString()));
    emit UploadFinished(QString());
    return;
  }
  std::optional<std::string> preview = ReadFileBytes(m_upload.PreviewPath);
  std::optional<std::string> work = ReadFileBytes(m_upload.WorkPath);
  if (!preview || !work) {
    // Names the file that failed: with the preview read, the work file failed; when both fail, the
    // preview is named.
    Failed(
        QStringLiteral("无法读取文件 %1").arg(preview ? m_upload.WorkPath : m_upload.PreviewPath));
    emit UploadFinished(QString());
    return;
  }
  const auto parts = PublishFormParts(
      QFileInfo(m_upload.PreviewPath).fileName().toStdString(), std::move(*preview),
      QFileInfo(m_upload.WorkPath).fileName().toStdString(), std::move(*work),
      Utf8ToGbk(m_upload.WorkTitle.toStdString()), m_upload.WorkCategory.toStdString());
  // The boundary is derived from the current time and the parts' content.
  const std::string boundary = ChooseMultipartBoundary(std::chrono::system_clock::now(), parts);
  const QByteArray body = QByteArray::fromStdString(BuildMultipartBody(boundary, parts));

  QNetworkRequest request(url);
  request.setTransferTimeout(kWaitLimitMs);
  request.setHeader(QNetworkRequest::ContentTypeHeader,
                    QByteArray::fromStdString(MultipartContentType(boundary)));
  request.setRawHeader("Connection", "Keep-Alive");
  request.setRawHeader("Accept", "text/html, */*");
  request.setRawHeader("Accept-Language", "en-us");
  request.setHeader(QNetworkRequest::UserAgentHeader, ProgramUserAgent());

  // A fresh manager per upload; an earlier one is deleted, which StartUpload's busy check allows
  // only when no transfer runs.
  delete m_manager;
  m_manager = new QNetworkAccessManager(this);
  m_reply = m_manager->post(request, body);
  connect(m_reply, &QNetworkReply::uploadProgress, this, &PublishDialog::UploadProgress);
  connect(m_reply, &QNetworkReply::finished, this, &PublishDialog::TransferFinished);
}

void PublishDialog::UploadProgress(qint64 sent, qint64 total) {
  // An unknown or zero total is ignored, which also avoids dividing by zero. With 3 of 8 bytes
  // sent, percent is 37.5, the text is "37.50%" and the bar gets 3750.
  if (total <= 0) return;
  const double percent = double(sent) / double(total) * 100.0;
  const QString text = QString::asprintf("%.2f%%", percent);
  m_info->setText(text);
  m_progress->setValue(int(percent * 100.0));
  emit ProgressChanged(text);
}

void PublishDialog::TransferFinished() {
  // Taking and clearing m_reply first makes IsBusy false at once and makes a repeated call return
  // early.
  QNetworkReply* reply = m_reply;
  m_reply = nullptr;
  if (reply == nullptr) return;
  // deleteLater keeps the reply alive for the reads below.
  reply->deleteLater();
  const QByteArray body = reply->readAll();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Success needs no network error and an HTTP status from 1 to 399; a missing status reads as 0.
  const bool success = reply->error() == QNetworkReply::NoError && status > 0 && status < 400;

  // Emitted before the success check, so a failed transfer also passes on whatever body arrived.
  emit UploadFinished(QString::fromStdString(
      NormalizeResponseText(std::string_view(body.constData(), size_t(body.size())))));

  // On failure the dialog stays open and both files are kept.
  if (!success) {
    Failed(reply->errorString() + "\r\n");
    return;
  }
  if (m_notify) m_notify(QStringLiteral("原创作品提交完毕。"));
  // The files are removed only after a successful transfer.
  QFile::remove(m_upload.PreviewPath);
  QFile::remove(m_upload.WorkPath);
  accept();
}

void PublishDialog::Failed(const QString& error_text) {
  ShowMessage(this, QStringLiteral("提交失败(") + error_text + QStringLiteral(")。"),
              QMessageBox::Ok, QMessageBox::Warning);
}

// Returns early when idle, so closing after a finish or failure just closes.
void PublishDialog::StopTransfer() {
  if (!IsBusy()) return;
  QNetworkReply* reply = m_reply;
  m_reply = nullptr;
  // Handled here rather than in the finished handler, which may run after the
  // dialog is gone.
  disconnect(reply, nullptr, this, nullptr);
  reply->abort();
  reply->deleteLater();
  emit UploadFinished(QString());
  ShowMessage(this, QStringLiteral("提交已取消。"), QMessageBox::Ok, QMessageBox::Warning);
}

void PublishDialog::closeEvent(QCloseEvent* event) {
  StopTransfer();
  QDialog::closeEvent(event);
}

// Escape and Cancel arrive here, while the title bar's close button goes through closeEvent; both
// stop a running transfer first.
void PublishDialog::reject() {
  StopTransfer();
  QDialog::reject();
}

}  // namespace morvelo::app
