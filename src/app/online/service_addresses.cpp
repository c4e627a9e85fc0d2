/*
 * Resolves the base address of each service and builds the program's web links from those bases.
 * For each service, a run-time environment variable overrides a build-time macro of the same name,
 * and the result loses trailing slashes. Most links append a fixed path to the Site base, while
 * the driver package uses the Download base. Also checks which addresses count as web addresses
 * and builds the User-Agent text.
 */
#include "app/online/service_addresses.h"

#include "app/web_links.h"
#include "core/system/version.h"

#include <QDesktopServices>

namespace morvelo::app {

namespace {

QString FromEnvironmentOr(const char* name, const char* built_in) {
  QString value = qEnvironmentVariable(name).trimmed();
  if (value.isEmpty()) value = QString::fromUtf8(built_in);
  while (value.endsWith(u'/')) value.chop(1);
  return value;
}

// The maker's microblog page is a fixed address outside our services.
constexpr char kMicroblogAddress[] = "https://weibo.com/vornel";
constexpr char kDriverPackagePath[] = "/Vornel手绘板驱动程序.zip";

}  // namespace

QString ServiceAddress(Service service) {
  switch (service) {
    case Service::Account:
      return FromEnvironmentOr("MORVELO_ACCOUNT_URL", MORVELO_ACCOUNT_URL);
    case Service::Update:
      return FromEnvironmentOr("MORVELO_UPDATE_URL", MORVELO_UPDATE_URL);
    case Service::Download:
      return FromEnvironmentOr("MORVELO_DOWNLOAD_URL", MORVELO_DOWNLOAD_URL);
    case Service::Site:
      return FromEnvironmentOr("MORVELO_SITE_URL", MORVELO_SITE_URL);
  }
  // Reached only for a value outside the listed services, giving an empty address.
  return QString();
}

QUrl WebLinkAddress(WebLink link) {
  // Read once per call, even for links that do not use the Site base.
  const QString site = ServiceAddress(Service::Site);
  switch (link) {
    case WebLink::Registration:
      return QUrl(site + "/register.html");
    case WebLink::PasswordReset:
      return QUrl(site + "/sitecp.html?action=forget");
    case WebLink::WorksCentre:
      return QUrl(site + "/space.html");
    case WebLink::ProductSite:
      return QUrl(site + "/");
    case WebLink::Microblog:
      return QUrl(QString::fromUtf8(kMicroblogAddress));
    case WebLink::DriverPackage:
      return QUrl(ServiceAddress(Service::Download) + QString::fromUtf8(kDriverPackagePath));
  }
  return QUrl();
}

// Through the program's one web opener, which tests replace.
void OpenWebLink(WebLink link) { OpenWebAddress(WebLinkAddress(link).toString()); }

bool IsWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() && (scheme == "http" || scheme == "https");
}

QString ProgramUserAgent() {
  // The version text is taken as Latin-1.
  return QStringLiteral("Morvelo/") + QString::fromLatin1(kVersionText);
}

}  // namespace morvelo::app
