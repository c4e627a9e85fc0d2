#pragma once

// Addresses of the maker's web services and the web links of the program.
//
//   ServiceAddress(Service::Account)      base address of the account service
//   WebLinkAddress(WebLink::Registration) a page to hand to the browser
//   OpenWebLink(WebLink::WorksCentre)     opens it with QDesktopServices
//
// Each base address comes from the build (MORVELO_ACCOUNT_URL and friends) and
// an environment variable of the same name replaces it at run time. Bases may
// be http:// or https:// addresses; a trailing "/" is dropped.

#include <QString>
#include <QUrl>

namespace morvelo::app {

enum class Service { Account, Update, Download, Site };

QString ServiceAddress(Service service);

enum class WebLink {
  Registration,   // "用户注册": site "/register.html"
  PasswordReset,  // "忘记密码": site "/sitecp.html?action=forget"
  WorksCentre,    // "打开原创中心": site "/space.html"
  ProductSite,    // "Vornel书法大师产品网站": site "/"
  Microblog,      // "新浪微博", "关注Vornel": the maker's microblog page
  DriverPackage,  // "毛笔字书写驱动下载": the tablet driver archive
};

QUrl WebLinkAddress(WebLink link);

// The User-Agent of the update check, the publish upload and the registry
// download: "Morvelo/" and the version.
QString ProgramUserAgent();

// Hands the link's address to the desktop's browser; failures are not
// reported.
void OpenWebLink(WebLink link);

// True for the addresses the program hands to the desktop or to a transfer:
// http and https only, so that an address a server sent back cannot open a
// local file or another handler.
bool IsWebAddress(const QUrl& url);

}  // namespace morvelo::app
