/*
 * Hands out at most m_size database connections, opening them only when needed and reusing
 * released ones through a mutex-guarded idle list.
 */
#include "server/connection_pool.h"

namespace morvelo::server {

ConnectionPool::ConnectionPool(size_t size, Opener opener)
    : m_size(size), m_opener(std::move(opener)) {}

ConnectionPool::~ConnectionPool() = default;

Result<Database::Handle> ConnectionPool::Acquire() {
  std::unique_lock lock(m_mutex);
  m_freed.wait(lock, [&] { return !m_idle.empty() || m_open < m_size; });
  std::unique_ptr<DatabaseConnection> connection;
  if (!m_idle.empty()) {
    connection = std::move(m_idle.back());
    m_idle.pop_back();
  } else {
    // The slot is reserved before unlocking, so other threads cannot open past the size while this
    // one opens; a failed open gives the slot back and wakes one waiter.
    ++m_open;
    lock.unlock();
    auto opened = m_opener();
    lock.lock();
    if (!opened.ok()) {
      --m_open;
      m_freed.notify_one();
      return opened.error();
    }
    connection = std::move(opened.value());
  }
  // The handle's deleter returns the connection to the idle list, so the pool must outlive every
  // handle.
  return Database::Handle(connection.release(),
                          [this](DatabaseConnection* done) { Release(done); });
}

void ConnectionPool::Release(DatabaseConnection* connection) {
  std::lock_guard lock(m_mutex);
  m_idle.emplace_back(connection);
  m_freed.notify_one();
}

}  // namespace morvelo::server
