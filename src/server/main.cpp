// morvelo-server: the class space that Morvelo publishes to.
// Exit status: 0 done, 1 failure, 2 wrong usage.

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "server/class_space.h"
#include "server/class_space_server.h"
#include "server/command_line.h"
#include "server/postgres_database.h"
#include "server/secret_token.h"
#include "server/sqlite_database.h"

namespace {

using namespace morvelo;
using namespace morvelo::server;
namespace fs = std::filesystem;

// The exit statuses listed in the usage text.
constexpr int kOk = 0;
constexpr int kFailure = 1;
constexpr int kUsageError = 2;

constexpr const char* kUsage =
    "用法：\n"
    "  morvelo-server serve --data DIR [--listen 127.0.0.1:8080] [--database postgresql://…]\n"
    "                 [--tls-cert CERT --tls-key KEY] [--public-url URL]\n"
    "  morvelo-server user add NAME [--teacher] [--class CLASS]   （密码从标准输入读取）\n"
    "  morvelo-server user password NAME                          （新密码从标准输入读取）\n"
    "  morvelo-server user disable NAME | user enable NAME\n"
    "  morvelo-server backup DIR\n"
    "  morvelo-server migrate --to postgresql://…\n"
    "\n"
    "所有命令都接受 --data DIR（默认取环境变量 MORVELO_SERVER_DATA）；\n"
    "user 命令还接受 --database URL，用于 PostgreSQL 模式。\n"
    "\n"
    "serve 的其他选项：\n"
    "  --upload-ttl SECONDS        上传地址的有效期（默认 3600）\n"
    "  --max-preview-bytes N       预览图大小上限（默认 10000000）\n"
    "  --max-work-bytes N          作品文件大小上限（默认 64000000）\n"
    "  --update-reply TEXT         升级查询的回答（默认读取 DIR/update-reply.txt）\n"
    "  --registry-file FILE        /wintabInit.reg 的内容（默认 DIR/wintabInit.reg）\n"
    "  --client-timeout SECONDS    请求头必须在此时间内到达（默认 20）\n"
    "  --threads N                 工作线程数（默认 64）\n"
    "  --trust-forwarded-for       在反向代理之后：客户端地址取自 X-Forwarded-For\n"
    "  --quiet                     只记录警告和错误\n"
    "  --test-hooks                仅供测试：开启 /test/… 路径以及下面三个选项\n"
    "  --login-reply TEXT          （测试）每次登录都回答 TEXT\n"
    "  --upload-delay SECONDS      （测试）上传成功后延迟回答\n"
    "  --vnls                      （测试）上传地址以 vnls 代替 http 开头\n"
    "\n"
    "退出状态：0 成功，1 失败，2 用法错误。\n";

// Returns the failure status, so callers can write return Fail(...).
int Fail(const std::string& message) {
  std::fprintf(stderr, "morvelo-server: %s\n", message.c_str());
  return kFailure;
}

// --data wins over the MORVELO_SERVER_DATA environment variable, and an empty variable counts as
// unset. With neither, the UsageError makes main print the usage text and exit with 2.
std::string DataFolder(const CommandLine& args) {
  if (auto value = args.Value("--data")) return *value;
  if (const char* env = std::getenv("MORVELO_SERVER_DATA"); env && *env) return env;
  throw UsageError{"需要 --data DIR"};
}

// One line from standard input, without echo when it is a terminal.
std::string ReadPassword() {
  // Echo is turned off only for a terminal; a password piped from a file or program is read the
  // same way, with no terminal calls.
  const bool terminal = ::isatty(STDIN_FILENO);
  termios saved{};
  if (terminal) {
    std::fputs("密码：", stderr);
    ::tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    // Only ECHO is cleared; line input stays on, so the user still ends the password with Enter.
    quiet.c_lflag &= tcflag_t(~ECHO);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string password;
  std::getline(std::cin, password);
  if (terminal) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    // Prints the newline that the unechoed Enter did not show.
    std::fputs("\n", stderr);
  }
  // Strips trailing CR and LF: a line "secret\r" from a file with Windows line endings becomes
  // "secret".
  while (!password.empty() && (password.back() == '\r' || password.back() == '\n'))
    password.pop_back();
  return password;
}

int ServeCommand(int argc, char** argv) {
  // Parsing starts after the command word, at index 2. The first list names options that take a
  // value; the second names bare flags.
  const CommandLine args(
      argc, argv, 2,
      {"--data", "--listen", "--database", "--tls-cert", "--tls-key", "--public-url",
       "--upload-ttl", "--max-preview-bytes", "--max-work-bytes", "--update-reply",
       "--registry-file", "--client-timeout", "--threads", "--login-reply", "--upload-delay"},
      {"--trust-forwarded-for", "--quiet", "--test-hooks", "--vnls"});
  if (!args.Positional().empty()) throw UsageError{"serve 不接受参数 " + args.Positional()[0]};
  ServerOptions options;
  options.DataFolder = DataFolder(args);
  if (auto listen = args.Value("--listen")) {
    // rfind takes the last colon, so "[::1]:8080" splits at the port separator, not inside the
    // address.
    const size_t colon = listen->rfind(':');
    const std::string port = colon == std::string::npos ? "" : listen->substr(colon + 1);
    if (colon == std::string::npos || colon == 0 || port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string::npos || std::stoi(port) > 65535)
      throw UsageError{"--listen 需要 地址:端口，例如 127.0.0.1:8080"};
    options.ListenHost = listen->substr(0, colon);
    // Brackets around an IPv6 host are removed: "[::1]" becomes "::1".
    if (options.ListenHost.size() > 2 && options.ListenHost.front() == '[')
      options.ListenHost = options.ListenHost.substr(1, options.ListenHost.size() - 2);
    options.ListenPort = std::stoi(port);
  }
  if (auto url = args.Value("--database")) {
    if (!IsPostgresUrl(*url)) throw UsageError{"--database 需要 postgresql://… 地址"};
    options.DatabaseUrl = *url;
  }
  const auto cert = args.Value("--tls-cert");
  const auto key = args.Value("--tls-key");
  // Certificate and key must be given together; giving neither serves plain HTTP.
  if (cert.has_value() != key.has_value()) throw UsageError{"--tls-cert 和 --tls-key 必须一起使用"};
  options.TlsCertificate = cert.value_or("");
  options.TlsKey = key.value_or("");
  if (auto url = args.Value("--public-url")) {
    if (!url->starts_with("http://") && !url->starts_with("https://"))
      throw UsageError{"--public-url 需要 http:// 或 https:// 地址"};
    options.PublicUrl = *url;
  }
  // The bounds passed are 1 second and 30 × 24 × 3600 = 2592000 seconds, that is 30 days.
  if (auto v = args.Number("--upload-ttl", 1, 30 * 24 * 3600)) options.UploadAddressSeconds = *v;
  if (auto v = args.Number("--max-preview-bytes", 1024, int64_t(1) << 32))
    options.MaxPreviewBytes = *v;
  if (auto v = args.Number("--max-work-bytes", 1024, int64_t(1) << 32)) options.MaxWorkBytes = *v;
  // When the option is absent the optional stays empty, and the usage text says
  // DIR/update-reply.txt is read instead.
  options.UpdateReply = args.Value("--update-reply");
  options.RegistryFile = args.Value("--registry-file").value_or("");
  if (auto v = args.Number("--client-timeout", 1, 3600))
    options.Limits.RequestGrace = std::chrono::seconds(*v);
  if (auto v = args.Number("--threads", 2, 4096)) options.Limits.WorkerThreads = size_t(*v);
  options.TrustForwardedFor = args.Flag("--trust-forwarded-for");
  options.LogRequests = !args.Flag("--quiet");
  options.TestHooks = args.Flag("--test-hooks");
  // Test-only options are refused unless --test-hooks is also given, so none of them is switched
  // on by itself.
  const bool wants_hooks =
      args.Value("--login-reply") || args.Value("--upload-delay") || args.Flag("--vnls");
  if (wants_hooks && !options.TestHooks)
    throw UsageError{"--login-reply、--upload-delay 和 --vnls 只能与 --test-hooks 一起使用"};
  options.FixedLoginReply = args.Value("--login-reply");
  if (auto v = args.Number("--upload-delay", 0, 600)) options.UploadDelaySeconds = double(*v);
  options.VnlsAddresses = args.Flag("--vnls");
  return Serve(options);
}

int UserCommand(int argc, char** argv) {
  const CommandLine args(argc, argv, 2, {"--data", "--database", "--class"}, {"--teacher"});
  const auto& words = args.Positional();
  if (words.size() != 2) throw UsageError{"user 需要一个动作和一个用户名"};
  const std::string& action = words[0];
  const std::string& name = words[1];
  // The action is checked before the store is opened, so a misspelt action fails as a usage error
  // without touching data.
  if (action != "add" && action != "password" && action != "disable" && action != "enable")
    throw UsageError{"未知的 user 动作 " + action};
  if (action != "add" && (args.Flag("--teacher") || args.Value("--class")))
    throw UsageError{"--teacher 和 --class 只用于 user add"};
  const std::string database = args.Value("--database").value_or("");
  if (!database.empty() && !IsPostgresUrl(database))
    throw UsageError{"--database 需要 postgresql://… 地址"};
  const std::string data = DataFolder(args);

  auto store = OpenStore(data, database);
  if (!store.ok()) return Fail(store.error().message);
  ServerOptions options;
  // Default options are used, since only account operations follow.
  ClassSpace space(**store, options);

  if (action == "add") {
    const AccountRole role = args.Flag("--teacher") ? AccountRole::Teacher : AccountRole::Student;
    std::optional<ClassRecord> joined;
    const auto class_name = args.Value("--class");
    // A student joins an existing class, found by name. A teacher's --class instead names a class
    // created below, owned by the new account.
    if (class_name && role == AccountRole::Student) {
      auto found = (*store)->FindClassByName(*class_name);
      if (!found.ok()) return Fail(found.error().message);
      if (!found->has_value()) return Fail("班级不存在：" + *class_name);
      joined = **found;
    }
    if (class_name) {
      // The name is checked before the password is read and the account is created, so a bad class
      // name leaves no account behind.
      if (std::string problem = ClassSpace::CheckName(*class_name); !problem.empty())
        return Fail(problem);
    }
    const std::string password = ReadPassword();
    auto created = space.AddAccount(name, password, role,
                                    joined ? std::optional<int64_t>(joined->Id) : std::nullopt);
    if (!created.ok()) return Fail(created.error().message);
    std::printf("已创建%s %s\n", role == AccountRole::Teacher ? "教师" : "学生", name.c_str());
    if (class_name && role == AccountRole::Teacher) {
      // The new class belongs to the account just created and gets the join code returned by
      // RandomJoinCode(8).
      auto made =
          (*store)->CreateClass(*class_name, RandomJoinCode(8), *created, ClassSpace::Now());
      if (!made.ok()) return Fail(made.error().message);
      auto made_class = (*store)->FindClass(*made);
      // The class is read back only to print its join code; if that read fails, nothing is printed
      // and the command still succeeds.
      if (made_class.ok() && made_class->has_value())
        std::printf("已创建班级 %s，邀请码 %s\n", class_name->c_str(),
                    (*made_class)->JoinCode.c_str());
    }
    return kOk;
  }

  // The other actions need an existing account and work on its id.
  auto account = (*store)->FindAccountByName(name);
  if (!account.ok()) return Fail(account.error().message);
  if (!account->has_value()) return Fail("用户不存在：" + name);
  const int64_t id = (*account)->Id;
  Status done;
  if (action == "password") {
    done = space.ResetPassword(id, ReadPassword());
  } else {
    // "disable" sets the flag and "enable" clears it.
    done = (*store)->SetDisabled(id, action == "disable");
  }
  if (!done.ok()) return Fail(done.error().message);
  return kOk;
}

int BackupCommand(int argc, char** argv) {
  const CommandLine args(argc, argv, 2, {"--data"}, {});
  if (args.Positional().size() != 1) throw UsageError{"backup 需要一个目标文件夹"};
  const std::string data = DataFolder(args);
  const fs::path target = args.Positional()[0];
  // The backup reads the SQLite file in the data folder directly, and fails when that file is not
  // there.
  const fs::path database = fs::path(data) / "classspace.db";
  std::error_code error;
  if (!fs::exists(database, error)) return Fail("数据文件夹里没有数据库：" + database.string());
  // Creates the target folder and its files subfolder in one call.
  fs::create_directories(target / "files", error);
  if (error) return Fail("无法创建备份文件夹：" + target.string());
  auto sqlite = SqliteDatabase::Open(database.string());
  if (!sqlite.ok()) return Fail(sqlite.error().message);
  // The database is copied first, and the file list is then read from the copy, so the copied
  // files match the rows in the backup.
  Status copied = (*sqlite)->BackupTo((target / "classspace.db").string());
  if (!copied.ok()) return Fail(copied.error().message);
  // Work files never change once kept, so copying the ones the backed-up
  // database lists gives a consistent pair.
  auto backup = SqliteDatabase::Open((target / "classspace.db").string());
  if (!backup.ok()) return Fail(backup.error().message);
  auto connection = (*backup)->Acquire();
  if (!connection.ok()) return Fail(connection.error().message);
  auto rows = (*connection)->Query("SELECT preview_file, thumbnail_file, work_file FROM works", {});
  if (!rows.ok()) return Fail(rows.error().message);
  size_t copied_files = 0;
  for (const SqlRow& row : *rows)
    for (const auto& cell : row) {
      // A null cell means the work has no file of that kind.
      if (!cell) continue;
      fs::copy_file(fs::path(data) / "files" / *cell, target / "files" / *cell,
                    fs::copy_options::overwrite_existing, error);
      if (error) return Fail("无法复制文件：" + *cell);
      ++copied_files;
    }
  std::printf("已备份数据库和 %zu 个文件到 %s\n", copied_files, target.string().c_str());
  return kOk;
}

int MigrateCommand(int argc, char** argv) {
  const CommandLine args(argc, argv, 2, {"--data", "--to"}, {});
  if (!args.Positional().empty()) throw UsageError{"migrate 不接受参数 " + args.Positional()[0]};
  const auto to = args.Value("--to");
  if (!to || !IsPostgresUrl(*to)) throw UsageError{"migrate 需要 --to postgresql://…"};
  const std::string data = DataFolder(args);
  // The source store is the folder's database, opened with an empty URL, the same default the user
  // command uses.
  if (!fs::exists(fs::path(data) / "classspace.db")) return Fail("数据文件夹里没有数据库：" + data);
  auto source = OpenStore(data, "");
  if (!source.ok()) return Fail(source.error().message);
  auto target = OpenStore(data, *to);
  if (!target.ok()) return Fail(target.error().message);
  Status copied = (*source)->CopyInto(**target);
  if (!copied.ok()) return Fail(copied.error().message);
  // The count is only for the report: if counting fails, 0 is printed and the migration still
  // succeeds.
  auto works = (*target)->CountAllWorks();
  std::printf("迁移完成：%lld 件作品已复制到 PostgreSQL。\n",
              static_cast<long long>(works.ok() ? *works : 0));
  return kOk;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return kUsageError;
  }
  const std::string command = argv[1];
  // Asking for help prints the usage to standard output with status 0; a missing command prints it
  // to standard error with status 2.
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, stdout);
    return kOk;
  }
  // libsodium is set up once, before any command runs.
  if (!InitializeSecrets()) return Fail("无法初始化 libsodium。");
  try {
    if (command == "serve") return ServeCommand(argc, argv);
    if (command == "user") return UserCommand(argc, argv);
    if (command == "backup") return BackupCommand(argc, argv);
    if (command == "migrate") return MigrateCommand(argc, argv);
    throw UsageError{"未知命令 " + command};
  } catch (const UsageError& error) {
    std::fprintf(stderr, "morvelo-server: %s\n%s", error.Message.c_str(), kUsage);
    return kUsageError;
  } catch (const std::bad_alloc&) {
    return Fail("内存不足");
  }
}
