#pragma once

// Everything the class space keeps: accounts, classes, works with their
// files, upload addresses, web sessions and failed logins. Every statement is
// prepared with bound parameters. With SQLite the files live in a folder
// beside the database; with PostgreSQL they live in the database, so several
// servers share one class space.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/system/result.h"
#include "server/class_space_records.h"
#include "server/database.h"

namespace morvelo::server {

class ClassSpaceStore {
 public:
  // `files_folder` holds the works' files for a SQLite database; it is unused
  // (and may be empty) for PostgreSQL.
  ClassSpaceStore(std::unique_ptr<Database> database, std::string files_folder);

  // Creates the tables that are missing and, with files on disk, removes
  // files that no work lists (left by a server killed mid-upload).
  Status Initialize();

  SqlDialect Dialect() const { return m_database->Dialect(); }
  Database& database() { return *m_database; }

  Result<int64_t> CreateAccount(const std::string& name, const std::string& password_hash,
                                AccountRole role, std::optional<int64_t> class_id, int64_t now);
  Result<std::optional<Account>> FindAccountByName(const std::string& name);
  Result<std::optional<Account>> FindAccount(int64_t id);
  Status SetPasswordHash(int64_t account_id, const std::string& password_hash);
  Status SetDisabled(int64_t account_id, bool disabled);
  Status SetAccountClass(int64_t account_id, std::optional<int64_t> class_id);

  Result<int64_t> CreateClass(const std::string& name, const std::string& join_code,
                              int64_t teacher_id, int64_t now);
  Result<std::optional<ClassRecord>> FindClass(int64_t id);
  Result<std::optional<ClassRecord>> FindClassByName(const std::string& name);
  Result<std::optional<ClassRecord>> FindClassByJoinCode(const std::string& join_code);
  Result<std::vector<ClassRecord>> TeacherClasses(int64_t teacher_id);
  Result<std::vector<Account>> ClassStudents(int64_t class_id);

  // Upload addresses are kept by a hash of their secret part only.
  Status AddUploadToken(const std::string& token_hash, int64_t account_id, int64_t expires_at);
  // Removes the token and returns its account, if it existed and had not
  // expired at `now`. Two servers taking the same token at once: one wins.
  Result<std::optional<int64_t>> TakeUploadToken(const std::string& token_hash, int64_t now);

  // Keeps a checked upload: the files are moved (disk) or read into the
  // database, and the row is committed in the same transaction. On failure
  // nothing is listed and the files are gone.
  Result<int64_t> AddWork(const NewWork& work);
  Result<std::optional<WorkRecord>> FindWork(int64_t id);
  // Newest first.
  Result<std::vector<WorkRecord>> ClassWorks(int64_t class_id, int64_t offset, int64_t limit);
  Result<int64_t> CountClassWorks(int64_t class_id);
  Result<std::vector<WorkRecord>> AccountWorks(int64_t account_id, int64_t offset, int64_t limit);
  Result<int64_t> CountAccountWorks(int64_t account_id);
  Result<int64_t> CountAllWorks();
  Result<StoredFile> ReadWorkFile(int64_t work_id, WorkFileKind kind);
  Status SetComment(int64_t work_id, const std::string& comment, int64_t now);

  Status AddSession(const std::string& token_hash, const WebSession& session);
  // The session and its account in one lookup (every page asks).
  Result<std::optional<std::pair<WebSession, Account>>> FindSessionAccount(
      const std::string& token_hash, int64_t now);
  Status DeleteSession(const std::string& token_hash);

  Result<int64_t> CountLoginFailures(const std::string& key, int64_t since);
  Status AddLoginFailure(const std::string& key, int64_t now, int64_t forget_before);
  Status ClearLoginFailures(const std::string& key);

  // Copies every account, class, work (with its files) and comment into
  // `target`, keeping their numbers. `target` must hold no accounts, classes
  // or works yet. Upload addresses, sessions and failed logins are not
  // copied: they are short-lived.
  Status CopyInto(ClassSpaceStore& target);

  // The files folder (SQLite) for backups.
  const std::string& FilesFolder() const { return m_files_folder; }

 private:
  Result<SqlRows> Run(std::string_view sql, std::vector<SqlValue> parameters,
                      ResultFormat format = ResultFormat::Text);
  Status RemoveUnlistedFiles();
  Result<int64_t> InsertWork(DatabaseConnection& connection, const WorkRecord& work, bool keep_id,
                             const std::string& preview, const std::string& thumbnail,
                             const std::string& work_file);

  std::unique_ptr<Database> m_database;
  std::string m_files_folder;
};

}  // namespace morvelo::server
