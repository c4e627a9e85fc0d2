#include "app/online/form_post.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <vector>

#include "app/message_box.h"
#include "app/online/service_addresses.h"
#include "core/online/form_encoding.h"

namespace morvelo::app {

namespace {

constexpr int kWaitLimitMs = 60 * 1000;
constexpr int kMaxRedirects = 15;

FormPostProgress& Progress() {
  static FormPostProgress progress;
  return progress;
}

bool& CallRunning() {
  static bool running = false;
  return running;
}

// Sends the request and waits for it; the body on success.
bool Transfer(const QUrl& url, const QByteArray& body, QByteArray& answer) {
  if (!IsWebAddress(url)) return false;
  // A manager of its own per call: no connection of an earlier call is reused.
  QNetworkAccessManager manager;
  QNetworkRequest request(url);
  request.setTransferTimeout(kWaitLimitMs);
  // Redirects are followed, but never from https down to http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(kMaxRedirects);
  request.setHeader(QNetworkRequest::UserAgentHeader, FormPostUserAgent());
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
  request.setRawHeader("Accept", "*/*");
  request.setRawHeader("Connection", "Keep-Alive");
  // Accept-Encoding is left to Qt: it offers "gzip, deflate" and, because we do
  // not set it ourselves, also decompresses the answer.

  QNetworkReply* reply = manager.post(request, body);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  if (!reply->isFinished()) loop.exec();

  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const bool ok = reply->error() == QNetworkReply::NoError && status > 0 && status < 400;
  if (ok) answer = reply->readAll();
  reply->deleteLater();
  return ok;
}

}  // namespace

void SetFormPostProgress(FormPostProgress progress) { Progress() = std::move(progress); }

QString FormPostUserAgent() {
  const QString host = QUrl(ServiceAddress(Service::Site)).host();
  return host.isEmpty() ? QStringLiteral("www.vornel.com") : host;
}

bool PostForm(const QString& url, const QStringList& names, const QStringList& values,
              const QString& progress_text, QString& response, QWidget* parent) {
  if (CallRunning()) return false;
  CallRunning() = true;

  QString text = progress_text.isEmpty() ? QStringLiteral("正在打开，请稍后...") : progress_text;
  if (text != QLatin1String("NO") && Progress().show) Progress().show(text);

  std::vector<FormField> fields;
  const qsizetype count = std::min(names.size(), values.size());
  for (qsizetype i = 0; i < count; ++i)
    fields.emplace_back(names[i].toStdString(), values[i].toStdString());
  const std::string body = EncodeFormBody(fields);

  QByteArray answer;
  const bool ok = Transfer(QUrl(url), QByteArray::fromStdString(body), answer);
  if (ok) {
    response = QString::fromStdString(
        NormalizeResponseText(std::string_view(answer.constData(), size_t(answer.size()))));
  } else {
    // Shown while the progress window is still up, as the user saw it before.
    ShowMessage(parent, QString::fromUtf8(kConnectionFailedText), QMessageBox::Ok,
                QMessageBox::Warning);
  }
  if (Progress().close) Progress().close();
  CallRunning() = false;
  return ok;
}

}  // namespace morvelo::app
