#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/history/tile_data.h"

namespace morvelo {

class TileVersion;

// Compresses tiles on a worker thread so that recording a step never waits
// for LZ4. The worker sees only the immutable TileData; the owner installs a
// finished copy into its TileVersion itself (TakeFinished), on its own
// thread, so the versions are never touched by two threads.
class TileCompressor {
 public:
  struct Job {
    std::weak_ptr<TileVersion> Version;
    std::shared_ptr<const TileData> Raw;
  };
  struct Finished {
    std::weak_ptr<TileVersion> Version;
    std::shared_ptr<const TileData> Raw;
    // Null when compression saved too little or the memory ran out.
    std::shared_ptr<const TileData> Compressed;
  };

  TileCompressor() = default;
  // Stops the worker; jobs not yet done are dropped.
  ~TileCompressor();
  TileCompressor(const TileCompressor&) = delete;
  TileCompressor& operator=(const TileCompressor&) = delete;

  // Queues tiles for compression, starting the worker on first use. When no
  // thread can be started the tiles are compressed at once, on this thread.
  void Submit(std::vector<Job> jobs);
  // The compressed tiles finished since the last call.
  std::vector<Finished> TakeFinished();
  // Blocks until every queued tile is finished.
  void WaitUntilIdle();
  // Forgets every queued tile and every finished one not yet taken.
  void DropAll();

 private:
  void Run();
  static Finished Compress(Job job);

  std::mutex m_mutex;
  std::condition_variable m_work_ready;
  std::condition_variable m_idle;
  std::deque<Job> m_queue;
  std::vector<Finished> m_finished;
  bool m_busy = false;
  bool m_stopping = false;
  std::thread m_worker;
};

}  // namespace morvelo
