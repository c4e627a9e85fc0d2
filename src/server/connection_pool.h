#pragma once

// A fixed-size pool of database connections shared by the server's threads.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "server/database.h"

namespace morvelo::server {

class ConnectionPool {
 public:
  using Opener = std::function<Result<std::unique_ptr<DatabaseConnection>>()>;

  ConnectionPool(size_t size, Opener opener);
  ~ConnectionPool();

  // Waits until a connection is free; opens one when the pool has room. The
  // handle returns the connection when it goes.
  Result<Database::Handle> Acquire();

 private:
  void Release(DatabaseConnection* connection);

  const size_t m_size;
  Opener m_opener;
  std::mutex m_mutex;
  std::condition_variable m_freed;
  std::vector<std::unique_ptr<DatabaseConnection>> m_idle;
  size_t m_open = 0;
};

}  // namespace morvelo::server
