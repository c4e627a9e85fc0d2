/*
 * Serves the desktop program's routes: a login that answers with an upload address, a streamed
 * multipart upload to that address, the update answer and the tablet registry file. Upload
 * consumes the address's token before reading the body. It then streams the image and data parts
 * into spool files and the text parts into memory, each under its own byte limit. UploadInspector
 * checks both files, the paths are handed to the store, and the reply is a fresh address.
 * UploadSpool removes every file not handed over.
 */
#include "server/program_gateway.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "server/event_log.h"
#include "server/http_listener.h"
#include "server/request_context.h"
#include "server/secret_token.h"

namespace morvelo::server {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kDefaultRegistryFile =
    "Windows Registry Editor Version 5.00\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Vornel\\WinTab]\r\n"
    "\"Initialised\"=dword:00000001\r\n";

// Title, summary and category may be 4096 bytes each. Any unrecognised part may be 64 KiB; its
// bytes are counted but discarded.
constexpr size_t kMaxTextFieldBytes = 4096;
constexpr size_t kMaxOtherFieldBytes = 64 * 1024;

// Where one multipart field goes while it arrives: a spool file for the two
// files, memory for the short texts.
struct FieldSink {
  // Descriptor is -1 whenever no spool file is open. Seen marks a field that has already appeared,
  // so a second copy makes the body malformed.
  int Descriptor = -1;
  std::string Path;
  std::string Text;
  int64_t Received = 0;
  int64_t Limit = 0;
  bool Seen = false;
};

// The spool files of one upload; whatever is not handed to the store is
// removed when the upload ends, however it ends.
class UploadSpool {
 public:
  explicit UploadSpool(const std::string& folder)
      : m_stem((fs::path(folder) / RandomHex(16)).string()) {}
  // Closes any descriptor left open by an aborted upload and removes every path still held,
  // ignoring errors. Paths cleared by Release stay in place.
  ~UploadSpool() {
    std::error_code error;
    for (FieldSink* sink : {&Image, &Data}) {
      if (sink->Descriptor >= 0) ::close(sink->Descriptor);
      if (!sink->Path.empty()) fs::remove(sink->Path, error);
    }
    if (!Thumbnail.empty()) fs::remove(Thumbnail, error);
  }
  UploadSpool(const UploadSpool&) = delete;
  UploadSpool& operator=(const UploadSpool&) = delete;

  bool OpenFile(FieldSink& sink, std::string_view suffix) {
    sink.Path = m_stem + std::string(suffix);
    // O_EXCL makes the open fail rather than reuse a file that already exists at that path.
    sink.Descriptor = ::open(sink.Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0640);
    return sink.Descriptor >= 0;
  }

  bool FinishFile(FieldSink& sink) {
    if (sink.Descriptor < 0) return false;
    // The data is forced to disk before anyone reads the file. The descriptor is marked closed
    // even when close fails, so the destructor never closes it a second time.
    const bool synced = ::fsync(sink.Descriptor) == 0;
    const bool closed = ::close(sink.Descriptor) == 0;
    sink.Descriptor = -1;
    return synced && closed;
  }

  // The store takes the files over: they are no longer this spool's to remove.
  void Release() {
    Image.Path.clear();
    Data.Path.clear();
    Thumbnail.clear();
  }

  FieldSink Image;
  FieldSink Data;
  std::string Thumbnail;

 private:
  std::string m_stem;
};

bool WriteAll(int descriptor, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(descriptor, data, size);
    // A write interrupted by a signal is retried, and a short write advances and continues. A
    // write of zero bytes counts as failure, so the loop cannot spin.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

std::string ReadSmallFile(const std::string& path, bool& found) {
  std::ifstream in(path, std::ios::binary);
  found = bool(in);
  if (!found) return {};
  std::string text;
  char buffer[4096];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, size_t(in.gcount()));
    // Reading stops once more than 1 MiB has been gathered, so the text exceeds 1 MiB by at most
    // one 4096-byte chunk.
    if (text.size() > (1 << 20)) break;
  }
  return text;
}

}  // namespace

ProgramGateway::ProgramGateway(ClassSpace& space, std::string spool_folder)
    : m_space(space), m_spool_folder(std::move(spool_folder)) {}

int64_t ProgramGateway::MaxUploadBytes() const {
  // Both file caps plus 1 MiB of headroom. With the default options this is 10,000,000 +
  // 64,000,000 + 1,048,576 = 75,048,576 bytes.
  return m_space.options().MaxPreviewBytes + m_space.options().MaxWorkBytes + (1 << 20);
}

void ProgramGateway::Register(httplib::Server& server) {
  server.Post(std::string(kLoginPath),
              [this](const httplib::Request& request, httplib::Response& response) {
                Login(request, response);
              });
  // The captured group is the token, 1 to 128 lowercase hex characters. The content-reader form
  // lets Upload stream the body instead of receiving it fully buffered.
  server.Post(std::string(kUploadPathPrefix) + "([0-9a-f]{1,128})",
              [this](const httplib::Request& request, httplib::Response& response,
                     const httplib::ContentReader& reader) { Upload(request, response, reader); });
  server.Get(std::string(kRegistryPath),
             [this](const httplib::Request&, httplib::Response& response) {
               ReplyRegistryFile(response);
             });
}

std::string ProgramGateway::UploadAddress(const httplib::Request& request,
                                          const std::string& token) const {
  std::string address =
      BaseUrl(request, m_space.options()) + std::string(kUploadPathPrefix) + token;
  // The program turns a leading "vnls" back into "http".
  if (m_space.options().VnlsAddresses && address.starts_with("http")) address.replace(0, 4, "vnls");
  return address;
}

void ProgramGateway::Login(const httplib::Request& request, httplib::Response& response) {
  if (m_space.options().FixedLoginReply) {
    ReplyText(response, 200, *m_space.options().FixedLoginReply);
    return;
  }
  const std::string name = request.get_param_value("user");
  const std::string password = request.get_param_value("passwd");
  const LoginAttempt attempt =
      m_space.CheckLogin(name, password, ClientAddress(request, m_space.options()));
  switch (attempt.Outcome) {
    case LoginOutcome::WrongPassword:
      ReplyText(response, 200, std::string(kLoginWrongPassword));
      return;
    case LoginOutcome::NoAccount:
      ReplyText(response, 200, std::string(kLoginNoAccount));
      return;
    case LoginOutcome::Throttled:
      response.set_header("Retry-After", std::to_string(kThrottleWindowSeconds));
      ReplyText(response, 429, "登录尝试过多，请十五分钟后再试。");
      return;
    case LoginOutcome::LoggedIn:
      break;
  }
  // The success reply is the upload address itself, built from a fresh token for this account.
  auto token = m_space.NewUploadToken(attempt.User->Id);
  if (!token.ok()) {
    ReplyText(response, 500, "服务器内部错误。");
    return;
  }
  ReplyText(response, 200, UploadAddress(request, *token));
}

void ProgramGateway::Upload(const httplib::Request& request, httplib::Response& response,
                            const httplib::ContentReader& reader) {
  const ServerOptions& options = m_space.options();
  const auto refuse = [&](int status, const std::string& text) {
    // Whatever of the body is still unread must not be taken for a request.
    HttpListener::CloseAfterResponse();
    ReplyText(response, status, text);
    EventLog::Write(LogLevel::Info, "upload_refused",
                    {{"status", std::to_string(status)}, {"reason", text}});
  };

  // The address is used up by this attempt, whatever becomes of it.
  auto account_id =
      m_space.store().TakeUploadToken(TokenHash(request.matches[1].str()), ClassSpace::Now());
  // A store error gives 500. An unknown or expired token, read as an empty optional, gives 403.
  if (!account_id.ok()) return refuse(500, "服务器内部错误。");
  if (!account_id->has_value()) return refuse(403, "上传地址无效或已过期，请重新登录。");
  auto account = m_space.store().FindAccount(**account_id);
  // A lookup error, a missing account and a disabled account all give the same 403.
  if (!account.ok() || !account->has_value() || (*account)->Disabled)
    return refuse(403, "用户不存在或者已被禁用。");
  if (!request.is_multipart_form_data()) return refuse(400, "请求格式不正确。");

  std::error_code error;
  fs::create_directories(m_spool_folder, error);
  // The spool is made only after the account checks, so refused requests create no files; its
  // destructor cleans up on every return below.
  UploadSpool spool(m_spool_folder);
  FieldSink title, summary, category, other;
  FieldSink* current = nullptr;
  bool too_large = false;
  bool malformed = false;
  bool spool_failed = false;

  const bool read = reader(
      [&](const httplib::MultipartFormData& part) {
        if (part.name == "image") {
          current = &spool.Image;
          current->Limit = options.MaxPreviewBytes;
        } else if (part.name == "data") {
          current = &spool.Data;
          current->Limit = options.MaxWorkBytes;
        } else if (part.name == "title" || part.name == "summary" || part.name == "cat") {
          current = part.name == "title" ? &title : part.name == "summary" ? &summary : &category;
          current->Limit = kMaxTextFieldBytes;
        } else {
          other = FieldSink();
          current = &other;
          current->Limit = kMaxOtherFieldBytes;
          return true;
        }
        if (current->Seen) {
          malformed = true;
          return false;
        }
        current->Seen = true;
        if (current == &spool.Image || current == &spool.Data) {
          if (!spool.OpenFile(*current, current == &spool.Image ? ".jpg.part" : ".vnlf.part")) {
            spool_failed = true;
            return false;
          }
        }
        return true;
      },
      [&](const char* data, size_t size) {
        if (current == nullptr) return true;
        current->Received += int64_t(size);
        // The check comes before writing, so the chunk that crosses the limit is never stored. A
        // field of exactly Limit bytes is accepted.
        if (current->Received > current->Limit) {
          too_large = true;
          return false;
        }
        if (current->Descriptor >= 0) {
          if (!WriteAll(current->Descriptor, data, size)) {
            spool_failed = true;
            return false;
          }
        } else if (current != &other) {
          current->Text.append(data, size);
        }
        return true;
      });

  // The refusal order is fixed: an oversized field, then a spool failure, then a malformed or
  // unread body, then missing fields. Summary and cat may be absent.
  if (too_large) return refuse(413, "文件太大。");
  if (spool_failed) return refuse(500, "服务器无法保存上传的文件。");
  if (malformed || !read) return refuse(400, "请求格式不正确。");
  if (!spool.Image.Seen || !spool.Data.Seen || !title.Seen)
    return refuse(400, "缺少预览图、作品文件或标题。");
  if (!spool.FinishFile(spool.Image) || !spool.FinishFile(spool.Data))
    return refuse(500, "服务器无法保存上传的文件。");

  // The thumbnail path is recorded before CheckPreview writes the file, so the spool removes it if
  // any later step refuses.
  spool.Thumbnail = spool.Image.Path + ".thumbnail";
  auto preview = m_inspector.CheckPreview(spool.Image.Path, spool.Thumbnail);
  if (!preview.ok()) return refuse(400, preview.error().message);
  auto work = m_inspector.CheckWork(spool.Data.Path);
  if (!work.ok()) return refuse(400, work.error().message);

  NewWork kept;
  kept.AccountId = (*account)->Id;
  kept.ClassId = (*account)->ClassId;
  kept.Title = DecodeUploadText(title.Text);
  kept.Summary = DecodeUploadText(summary.Text);
  kept.Category = DecodeUploadText(category.Text);
  kept.CreatedAt = ClassSpace::Now();
  kept.PictureWidth = work->Width;
  kept.PictureHeight = work->Height;
  kept.PreviewPath = spool.Image.Path;
  kept.ThumbnailPath = spool.Thumbnail;
  kept.WorkPath = spool.Data.Path;
  // After Release the spool no longer removes these files; the store is given their paths.
  spool.Release();
  auto id = m_space.store().AddWork(kept);
  if (!id.ok()) {
    EventLog::Write(LogLevel::Error, "upload_not_kept", {{"reason", id.error().message}});
    return refuse(500, "服务器无法保存作品。");
  }
  EventLog::Write(LogLevel::Info, "work_published",
                  {{"work", std::to_string(*id)}, {"account", (*account)->Name}});

  // This test hook delays the reply after the work is stored and before the next address is
  // issued.
  if (options.UploadDelaySeconds > 0)
    std::this_thread::sleep_for(std::chrono::duration<double>(options.UploadDelaySeconds));
  auto next = m_space.NewUploadToken((*account)->Id);
  // The work is kept; without a next address the program simply logs in
  // again next time.
  ReplyText(response, 200, next.ok() ? UploadAddress(request, *next) : std::string());
}

void ProgramGateway::ReplyUpdate(const httplib::Request&, httplib::Response& response) {
  std::string reply;
  if (m_space.options().UpdateReply) {
    reply = *m_space.options().UpdateReply;
  } else {
    bool found = false;
    // The file is read on every request. A missing file gives an empty reply, since found is not
    // consulted.
    reply = ReadSmallFile((fs::path(m_space.options().DataFolder) / "update-reply.txt").string(),
                          found);
  }
  ReplyText(response, 200, reply);
}

void ProgramGateway::ReplyRegistryFile(httplib::Response& response) {
  bool found = false;
  std::string file;
  if (!m_space.options().RegistryFile.empty()) {
    file = ReadSmallFile(m_space.options().RegistryFile, found);
    // A configured file that cannot be read is a 404. A missing file in the data folder falls back
    // to the built-in text.
    if (!found) {
      ReplyText(response, 404, "找不到注册表文件。");
      return;
    }
  } else {
    file =
        ReadSmallFile((fs::path(m_space.options().DataFolder) / "wintabInit.reg").string(), found);
    if (!found) file = std::string(kDefaultRegistryFile);
  }
  response.status = 200;
  response.set_content(file, "text/plain");
}

}  // namespace morvelo::server
