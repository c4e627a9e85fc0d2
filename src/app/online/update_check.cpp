/*
 * Asks the update service in the background whether a newer version exists, and shows the update
 * dialog when one is offered. StartDetached creates a check owned by the main window and ties
 * Finished to deleteLater. Start sends a GET request, and its reply handler drops failures and
 * passes the parsed body to ShowUpdate, which runs the dialog modally. Each path that leaves the
 * object alive emits Finished once.
 */
#include "app/online/update_check.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include "app/online/service_addresses.h"
#include "core/system/version.h"

namespace morvelo::app {

UpdateCheck::UpdateCheck(QWidget* main_window, UpdateActions actions)
    : QObject(main_window), m_main_window(main_window), m_actions(std::move(actions)) {}

void UpdateCheck::StartDetached(QWidget* main_window) {
  auto* check = new UpdateCheck(main_window);
  connect(check, &UpdateCheck::Finished, check, &QObject::deleteLater);
  check->Start();
}

void UpdateCheck::Start() {
  // The drive serial and the network node address are not read on this
  // platform; the service gets empty values.
  const std::string address = BuildUpdateUrl(ServiceAddress(Service::Update).toStdString(),
                                             kVersionText, std::string(), std::string());
  QNetworkRequest request(QUrl(QString::fromStdString(address)));
  request.setHeader(QNetworkRequest::UserAgentHeader, ProgramUserAgent());
  request.setRawHeader("Accept", "text/html, */*");
  // Redirects are not followed, so a 3xx answer reaches the handler with its own status and counts
  // as a failure.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  if (m_manager == nullptr) m_manager = new QNetworkAccessManager(this);
  QNetworkReply* reply = m_manager->get(request);
  connect(reply, &QNetworkReply::finished, this, [this, reply] {
    // deleteLater rather than delete, as the reply is still read below.
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A redirection or an error status is a failure, and failures are silent.
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
      emit Finished(false);
      return;
    }
    ShowUpdate(ParseUpdateReply(reply->readAll().toStdString()));
  });
}

void UpdateCheck::ShowUpdate(const UpdateReply& reply) {
  if (!reply.OffersUpdate()) {
    emit Finished(false);
    return;
  }
  // exec runs a nested event loop in which this object may be deleted along with its parent
  // window; the guard keeps emit off a deleted object.
  QPointer<UpdateCheck> self(this);
  {
    UpdateDialog form(m_main_window, reply, m_actions);
    form.exec();
  }
  if (self) emit Finished(true);
}

}  // namespace morvelo::app
