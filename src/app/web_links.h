#pragma once

#include <QString>
#include <functional>

namespace morvelo::app {

// Addresses of the maker's web pages. The hosts come from the build
// (MORVELO_SITE_URL, MORVELO_DOWNLOAD_URL), each replaceable at run time by
// the environment variable of the same name.
QString SiteBaseUrl();
QString DownloadBaseUrl();

QString CompanySiteUrl();     // the maker's company site
QString ProductSiteUrl();     // the root "/" of the product site
QString WorksCentreUrl();     // "/space.html" of the maker's site
QString MicroblogUrl();       // the maker's Sina Weibo page
QString DriverDownloadUrl();  // the tablet driver package on the download service
QString RegistryFileUrl();    // "/wintabInit.reg" on the download service

// Hands `address` (a web address or a local file URL) to the desktop. Nothing
// is reported when that fails.
void OpenWebAddress(const QString& address);

// Replaces the desktop hand-over by `opener` (tests record the addresses); an
// empty function restores it.
void SetWebAddressOpener(std::function<void(const QString&)> opener);

}  // namespace morvelo::app
