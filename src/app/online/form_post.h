#pragma once

// PostForm: the main window's one general web request, used by the login.
//
//   QString reply;  // left as it is when the request fails
//   if (PostForm(url, {"user", "passwd"}, {name, password},
//                   "正在登录，请稍后...", reply)) { ... }
//
// The call returns only when the response is complete or the request failed;
// meanwhile the event loop keeps running, so the interface repaints and input is
// handled. The main window wires the progress window once with
// SetFormPostProgress.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace morvelo::app {

// The connection message shown for every failure of PostForm.
inline constexpr char kConnectionFailedText[] = "无法连接到服务器,操作失败(请检查网络是否正常).";

// How PostForm drives the progress window: `show` brings it up with the
// text, `close` closes it and restores the cursor. Either may be empty.
struct FormPostProgress {
  std::function<void(const QString& text)> show;
  std::function<void()> close;
};
void SetFormPostProgress(FormPostProgress progress);

// Sends the fields (names[i] = values[i], in order) URL-encoded as UTF-8 in a
// POST to `url` on a fresh connection and, on success, sets `response` to the
// body with every line ending in CR LF and returns true.
//
// `progress_text` picks the progress window: empty means "正在打开，请稍后...",
// "NO" means none, anything else is shown. On failure (no connection, a wait
// over 60 s, more than 15 redirects, a status of 400 or above, an unparsable
// answer) the connection message is shown modal to `parent`, `response` is
// left unchanged and the result is false. The progress window is closed in
// every case. A call made while another is still running fails at once
// without a message: both would share the one form of the main window.
bool PostForm(const QString& url, const QStringList& names, const QStringList& values,
              const QString& progress_text, QString& response, QWidget* parent = nullptr);

// The User-Agent of PostForm: the host name of the maker's web site.
QString FormPostUserAgent();

}  // namespace morvelo::app
