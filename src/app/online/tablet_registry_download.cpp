/*
 * Downloads a registry file from the download service into the private temporary folder and hands
 * it to an opener. Start sends one GET, and the finished handler saves the body, opens the saved
 * file, emits Finished and schedules the object's own deletion, so each object serves a single
 * Start. The opener passed in for tests replaces the desktop's default.
 */
#include "app/online/tablet_registry_download.h"

#include <QDesktopServices>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>

#include "app/online/service_addresses.h"

namespace morvelo::app {

TabletRegistryDownload::TabletRegistryDownload(QObject* parent, QString temp_directory,
                                               std::function<bool(const QUrl&)> open_file)
    : QObject(parent),
      m_temp_directory(std::move(temp_directory)),
      m_open_file(std::move(open_file)) {
  // Adds the separator so FilePath only appends the file name.
  if (!m_temp_directory.endsWith(u'/')) m_temp_directory += u'/';
}

void TabletRegistryDownload::Start() {
  QNetworkRequest request(QUrl(ServiceAddress(Service::Download) + "/wintabInit.reg"));
  request.setTransferTimeout(60 * 1000);
  // Follows redirects except those that would drop from https to http, within the limit set next.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(15);
  request.setHeader(QNetworkRequest::UserAgentHeader, ProgramUserAgent());
  request.setRawHeader("Accept", "*/*");
  // Created on first use and owned by this object, so it goes away with the self-deletion.
  if (m_manager == nullptr) m_manager = new QNetworkAccessManager(this);
  QNetworkReply* reply = m_manager->get(request);
  connect(reply, &QNetworkReply::finished, this, [this, reply] {
    reply->deleteLater();
    bool opened = false;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status > 0 && status < 400) {
      // QSaveFile writes to a temporary file and renames it on commit, so a failed download leaves
      // no partial file in place.
      QSaveFile file(FilePath());
      if (file.open(QIODevice::WriteOnly) && file.write(reply->readAll()) >= 0 && file.commit() &&
          QFile::exists(FilePath())) {
        const QUrl url = QUrl::fromLocalFile(FilePath());
        // The injected opener when given, otherwise the desktop's handler for the local file.
        opened = m_open_file ? m_open_file(url) : QDesktopServices::openUrl(url);
      }
    }
    // Every failure yields false here and nothing is shown to the user.
    emit Finished(opened);
    // Deleted later rather than at once, so receivers of Finished can still use the sender.
    deleteLater();
  });
}

}  // namespace morvelo::app
