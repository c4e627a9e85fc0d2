#pragma once

// The routes the desktop program speaks: the login form and its one-line
// replies, the multipart upload to the address the login handed out (whose
// reply is the next address), the update answer and the tablet registry
// file.

#include <httplib.h>

#include "server/class_space.h"
#include "server/upload_inspector.h"

namespace morvelo::server {

// Wire texts of the login reply.
inline constexpr std::string_view kLoginWrongPassword = "1";
inline constexpr std::string_view kLoginNoAccount = "-1";
inline constexpr std::string_view kLoginPath = "/space1/login";
inline constexpr std::string_view kUploadPathPrefix = "/space1/upload/";
inline constexpr std::string_view kRegistryPath = "/wintabInit.reg";
inline constexpr std::string_view kUpdateQueryKey = "Morvelov";

class ProgramGateway {
 public:
  ProgramGateway(ClassSpace& space, std::string spool_folder);

  void Register(httplib::Server& server);

  // GET "/?Morvelov=…": the update answer (the web site owns "/" otherwise).
  void ReplyUpdate(const httplib::Request& request, httplib::Response& response);

  // The largest upload body accepted (both files and the text fields).
  int64_t MaxUploadBytes() const;

 private:
  void Login(const httplib::Request& request, httplib::Response& response);
  void Upload(const httplib::Request& request, httplib::Response& response,
              const httplib::ContentReader& reader);
  void ReplyRegistryFile(httplib::Response& response);
  std::string UploadAddress(const httplib::Request& request, const std::string& token) const;

  ClassSpace& m_space;
  std::string m_spool_folder;
  UploadInspector m_inspector;
};

}  // namespace morvelo::server
