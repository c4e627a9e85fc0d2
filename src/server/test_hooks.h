#pragma once

// Routes for the program's own tests, served only with `--test-hooks`:
// they let a test see the previous request as it arrived and ask for
// replies the class space never gives (an error status, a redirect chain, a
// gzip body, a fixed text).

#include <httplib.h>

#include <mutex>
#include <string>

namespace morvelo::server {

class TestHooks {
 public:
  void Register(httplib::Server& server);
  // Keeps `request` as the previous request (except the hook that reads it).
  void Remember(const httplib::Request& request);

 private:
  std::mutex m_mutex;
  std::string m_last_request = "{}";
};

}  // namespace morvelo::server
