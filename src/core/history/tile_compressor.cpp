#include "core/history/tile_compressor.h"

#include <new>
#include <system_error>

namespace morvelo {

TileCompressor::~TileCompressor() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
    m_queue.clear();
  }
  m_work_ready.notify_all();
  if (m_worker.joinable()) m_worker.join();
}

TileCompressor::Finished TileCompressor::Compress(Job job) {
  Finished done{std::move(job.Version), std::move(job.Raw), nullptr};
  try {
    done.Compressed = done.Raw->Compressed();
  } catch (const std::bad_alloc&) {
    // The tile stays raw; memory is short, and the cap will drop steps.
  }
  return done;
}

void TileCompressor::Submit(std::vector<Job> jobs) {
  if (jobs.empty()) return;
  std::unique_lock lock(m_mutex);
  if (!m_worker.joinable()) {
    try {
      m_worker = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      lock.unlock();
      std::vector<Finished> done;
      for (Job& job : jobs) done.push_back(Compress(std::move(job)));
      lock.lock();
      for (Finished& f : done) m_finished.push_back(std::move(f));
      return;
    }
  }
  for (Job& job : jobs) m_queue.push_back(std::move(job));
  lock.unlock();
  m_work_ready.notify_one();
}

std::vector<TileCompressor::Finished> TileCompressor::TakeFinished() {
  std::lock_guard lock(m_mutex);
  std::vector<Finished> done;
  done.swap(m_finished);
  return done;
}

void TileCompressor::WaitUntilIdle() {
  std::unique_lock lock(m_mutex);
  m_idle.wait(lock, [this] { return m_queue.empty() && !m_busy; });
}

void TileCompressor::DropAll() {
  std::unique_lock lock(m_mutex);
  m_queue.clear();
  // A tile being compressed now still arrives later; the owner checks that
  // its version still holds the raw tile before installing anything.
  m_finished.clear();
}

void TileCompressor::Run() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_work_ready.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
    if (m_stopping) return;
    Job job = std::move(m_queue.front());
    m_queue.pop_front();
    m_busy = true;
    lock.unlock();
    Finished done = Compress(std::move(job));
    lock.lock();
    m_busy = false;
    try {
      m_finished.push_back(std::move(done));
    } catch (const std::bad_alloc&) {
      // Dropped: the tile stays raw, as if it had not compressed.
    }
    if (m_queue.empty()) m_idle.notify_all();
  }
}

}  // namespace morvelo
