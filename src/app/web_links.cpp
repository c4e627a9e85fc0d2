/*
 * Builds the program's web and download addresses and opens them. Each of the two base addresses
 * comes from an environment variable when that variable is set and non-empty, and otherwise from a
 * value fixed at build time. Opening goes through a single function-local opener that
 * SetWebAddressOpener replaces, so each setter call affects every later OpenWebAddress call.
 */
#include "app/web_links.h"

#include <QDesktopServices>
#include <QUrl>

namespace morvelo::app {

namespace {

QString Configured(const char* variable, const char* built_in) {
  const QByteArray value = qgetenv(variable);
  QString base = value.isEmpty() ? QString::fromUtf8(built_in) : QString::fromUtf8(value);
  while (base.endsWith('/')) base.chop(1);
  return base;
}

std::function<void(const QString&)>& Opener() {
  // A function-local static is constructed on first use, so setting the opener does not depend on
  // the order in which globals are initialised.
  static std::function<void(const QString&)> opener;
  return opener;
}

}  // namespace

QString SiteBaseUrl() { return Configured("MORVELO_SITE_URL", MORVELO_SITE_URL); }
QString DownloadBaseUrl() { return Configured("MORVELO_DOWNLOAD_URL", MORVELO_DOWNLOAD_URL); }

QString CompanySiteUrl() { return SiteBaseUrl() + "/company.html"; }
QString ProductSiteUrl() { return SiteBaseUrl() + "/"; }
QString WorksCentreUrl() { return SiteBaseUrl() + "/space.html"; }
QString MicroblogUrl() { return QStringLiteral("https://weibo.com/vornel"); }
QString DriverDownloadUrl() { return DownloadBaseUrl() + "/driver/VornelTabletDriver.zip"; }
QString RegistryFileUrl() { return DownloadBaseUrl() + "/wintabInit.reg"; }

void SetWebAddressOpener(std::function<void(const QString&)> opener) {
  Opener() = std::move(opener);
}

void OpenWebAddress(const QString& address) {
  if (Opener()) {
    Opener()(address);
    return;
  }
  // An address starting with '/' is taken as an absolute local path and turned into a file URL.
  // Anything else is parsed as a URL exactly as given.
  const QUrl url = address.startsWith('/') ? QUrl::fromLocalFile(address) : QUrl(address);
  QDesktopServices::openUrl(url);
}

}  // namespace morvelo::app
