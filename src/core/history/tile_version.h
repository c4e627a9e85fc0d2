#pragma once

#include <cstddef>
#include <memory>

#include "core/history/tile_data.h"

namespace morvelo {

// Bytes of tile memory the history holds, split by what the tiles are for.
struct HistoryMemory {
  size_t Committed = 0;  // tiles of the layers' committed state
  size_t Steps = 0;      // tiles only undo or redo can bring back
};

// One version of one tile as the history knows it: the committed state of a
// layer and the steps that changed the tile point at the same version. Its
// pixels never change, but their storage may (a raw tile is replaced by its
// compressed copy), which every holder then sees. Used only on the thread
// that owns the history; other threads get the TileData itself.
class TileVersion {
 public:
  TileVersion(std::shared_ptr<const TileData> data, HistoryMemory& memory)
      : m_data(std::move(data)), m_memory(memory) {
    m_memory.Steps += m_data->MemoryBytes();
  }
  ~TileVersion() { Account() -= m_data->MemoryBytes(); }
  TileVersion(const TileVersion&) = delete;
  TileVersion& operator=(const TileVersion&) = delete;

  const std::shared_ptr<const TileData>& Data() const { return m_data; }
  // Puts the same pixels in another storage.
  void Replace(std::shared_ptr<const TileData> data) {
    Account() -= m_data->MemoryBytes();
    m_data = std::move(data);
    Account() += m_data->MemoryBytes();
  }

  // Set once compressing this version was tried and gained nothing, so that
  // it is not tried again.
  bool Incompressible() const { return m_incompressible; }
  void SetIncompressible() { m_incompressible = true; }

  // Whether the version is part of a layer's committed state (or else held
  // only by steps); moves its bytes between the two counts.
  bool Committed() const { return m_committed; }
  void SetCommitted(bool committed) {
    if (committed == m_committed) return;
    Account() -= m_data->MemoryBytes();
    m_committed = committed;
    Account() += m_data->MemoryBytes();
  }

 private:
  size_t& Account() { return m_committed ? m_memory.Committed : m_memory.Steps; }

  std::shared_ptr<const TileData> m_data;
  HistoryMemory& m_memory;
  bool m_committed = false;
  bool m_incompressible = false;
};

}  // namespace morvelo
