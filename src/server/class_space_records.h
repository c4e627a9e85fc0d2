#pragma once

// The rows of the class space as the server's code sees them.

#include <cstdint>
#include <optional>
#include <string>

namespace morvelo::server {

enum class AccountRole { Student, Teacher };

struct Account {
  int64_t Id = 0;
  std::string Name;          // UTF-8, as typed at registration
  std::string PasswordHash;  // Argon2id string; never the password
  AccountRole Role = AccountRole::Student;
  std::optional<int64_t> ClassId;  // a student's class; none for teachers
  bool Disabled = false;
  int64_t CreatedAt = 0;  // seconds since 1970
};

struct ClassRecord {
  int64_t Id = 0;
  std::string Name;
  std::string JoinCode;
  int64_t TeacherId = 0;
  int64_t CreatedAt = 0;
};

struct WorkRecord {
  int64_t Id = 0;
  int64_t AccountId = 0;
  std::string AuthorName;
  std::optional<int64_t> ClassId;
  std::string Title;     // UTF-8, decoded from the GBK the program sends
  std::string Summary;   // UTF-8
  std::string Category;  // as sent ("0" for works the program makes)
  int64_t CreatedAt = 0;
  int64_t PictureWidth = 0;
  int64_t PictureHeight = 0;
  int64_t WorkSize = 0;  // bytes of the .vnlf
  std::string Comment;   // the teacher's comment, empty when none
  int64_t CommentAt = 0;
};

// A checked upload waiting to be kept: three files on local disk, removed or
// moved by AddWork whatever its outcome.
struct NewWork {
  int64_t AccountId = 0;
  std::optional<int64_t> ClassId;
  std::string Title;
  std::string Summary;
  std::string Category;
  int64_t CreatedAt = 0;
  int64_t PictureWidth = 0;
  int64_t PictureHeight = 0;
  std::string PreviewPath;
  std::string ThumbnailPath;
  std::string WorkPath;
};

enum class WorkFileKind { Preview, Thumbnail, Work };

// A stored file: either a path on local disk or the bytes themselves.
struct StoredFile {
  std::string Path;
  std::string Bytes;
  bool OnDisk() const { return !Path.empty(); }
};

struct WebSession {
  int64_t AccountId = 0;
  std::string CsrfToken;
  int64_t ExpiresAt = 0;
};

}  // namespace morvelo::server
