// morvelo-server-load: the program's side of the server load run.
//   seed PORT NAME PASSWORD COUNT
//       publishes COUNT small works one after another, each to the address
//       the previous reply handed out (one login in all)
//   uploads PORT NAME PASSWORD COUNT WIDTH HEIGHT
//       logs in COUNT times, then publishes COUNT works of a WIDTH × HEIGHT
//       noisy picture all at once; prints the sizes and the time taken

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "server_process.h"
#include "work_fixture.h"

using namespace morvelo::server::testing;

namespace {

std::string Login(int port, const std::string& name, const std::string& password) {
  auto reply = ProgramLogin(port, name, password);
  if (!reply || reply->status != 200 || !reply->body.starts_with("http")) {
    std::fprintf(stderr, "login failed\n");
    std::exit(1);
  }
  return reply->body;
}

int Seed(int port, const std::string& name, const std::string& password, int count) {
  const WorkFixture work = MakeWorkFixture(96, 72);
  std::string address = Login(port, name, password);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    auto reply = ProgramUpload(port, PathOf(address), work.Preview, work.Work,
                               "作品 " + std::to_string(i + 1));
    if (!reply || reply->status != 200) {
      std::fprintf(stderr, "upload %d failed: %d %s\n", i, reply ? reply->status : 0,
                   reply ? reply->body.c_str() : httplib::to_string(reply.error()).c_str());
      return 1;
    }
    address = reply->body;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("seeded %d works in %.1f s (%.0f uploads/s)\n", count, seconds, count / seconds);
  return 0;
}

int Uploads(int port, const std::string& name, const std::string& password, int count, int width,
            int height) {
  const WorkFixture work = MakeWorkFixture(width, height, 1.0);
  std::vector<std::string> addresses;
  for (int i = 0; i < count; ++i) addresses.push_back(Login(port, name, password));
  std::vector<int> statuses(size_t(count), 0);
  std::vector<std::thread> threads;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i)
    threads.emplace_back([&, i] {
      auto reply = ProgramUpload(port, PathOf(addresses[size_t(i)]), work.Preview, work.Work,
                                 "并发 " + std::to_string(i));
      statuses[size_t(i)] = reply ? reply->status : 0;
    });
  for (auto& thread : threads) thread.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  int ok = 0;
  for (int status : statuses) ok += status == 200;
  std::printf("uploads: %d of %d kept, %.2f MB each (work %.2f MB, preview %.2f MB), %.1f s\n", ok,
              count, (work.Work.size() + work.Preview.size()) / 1e6, work.Work.size() / 1e6,
              work.Preview.size() / 1e6, seconds);
  return ok == count ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "seed" && argc == 6)
    return Seed(std::atoi(argv[2]), argv[3], argv[4], std::atoi(argv[5]));
  if (command == "uploads" && argc == 8)
    return Uploads(std::atoi(argv[2]), argv[3], argv[4], std::atoi(argv[5]), std::atoi(argv[6]),
                   std::atoi(argv[7]));
  std::fputs(
      "usage: morvelo-server-load seed PORT NAME PASSWORD COUNT\n"
      "       morvelo-server-load uploads PORT NAME PASSWORD COUNT WIDTH HEIGHT\n",
      stderr);
  return 2;
}
