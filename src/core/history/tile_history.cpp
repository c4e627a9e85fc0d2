/*
 * Records undo steps for layer bitmaps by comparing each tile a step reports against the layer's
 * committed tile and storing the before and after versions of those that differ. TrackLayer builds
 * a layer's committed tiles from its bitmap, CommitStep appends a step and makes its after
 * versions the committed ones, and Undo and Redo write one side of a step back into the bitmaps
 * through Apply. SetCommitted moves each version's bytes between the committed and step counts as
 * it changes role. Raw versions go to the compressor when their step leaves the newest
 * kFreshSteps, and the results are put in place by InstallCompressed before tiles are read.
 * EnforceCap then compresses and drops steps until step memory fits the cap.
 */
#include "core/history/tile_history.h"

#include <algorithm>
#include <cassert>
#include <new>

#include "core/raster/bitmap32.h"

namespace morvelo {

namespace {

// Rectangles that do not overlap give crossed edges: {0,0,10,10} and {20,0,30,10} give Left 20 and
// Right 10.
Rect Intersect(const Rect& a, const Rect& b) {
  return Rect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
              std::min(a.Bottom, b.Bottom)};
}

// An empty operand adds nothing, so a bounding box can grow from an empty starting rectangle, as
// in Apply.
Rect Union(const Rect& a, const Rect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return Rect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
              std::max(a.Bottom, b.Bottom)};
}

// A tile of a layer a step touches, with the part of it the step's
// rectangles cover (tile coordinates).
struct TouchedTile {
  // Row-major index into the layer's tile grid: row * Columns + column.
  uint32_t Index = 0;
  Rect Area;
};

}  // namespace

// A layer's size and tile grid are fixed when it is tracked; SizeMatches detects a bitmap resized
// since then.
struct TileHistory::TrackedLayer {
  HistoryLayerId Id = 0;
  Bitmap32* Bitmap = nullptr;
  int Width = 0;
  int Height = 0;
  int Columns = 0;
  int Rows = 0;
  std::vector<std::shared_ptr<TileVersion>> Tiles;  // row by row
  // Set when a step could not be recorded: the committed tiles may then
  // differ from the bitmap anywhere, and the next step compares them all.
  bool Stale = false;

  // With Width 150 (3 columns), index 5 gives left (5 % 3) * 64 = 128 and top (5 / 3) * 64 = 64;
  // the right edge is cut from 192 to 150, making an edge tile 22 pixels wide.
  Rect TileRect(uint32_t index) const {
    const int left = int(index % uint32_t(Columns)) * kTileSize;
    const int top = int(index / uint32_t(Columns)) * kTileSize;
    return Rect{left, top, std::min(left + kTileSize, Width), std::min(top + kTileSize, Height)};
  }
  // Callers step rows by the layer width from this pointer.
  const Color32* PixelsAt(const Rect& tile) const { return Bitmap->ScanLine(tile.Top) + tile.Left; }
  bool SizeMatches() const { return Bitmap->Width() == Width && Bitmap->Height() == Height; }
};

TileHistory::TileHistory(size_t memory_cap) : m_memory_cap(memory_cap) {}

TileHistory::~TileHistory() = default;

// Pending jobs are dropped and the fresh queue is cleared, so no queued work outlives the layers.
void TileHistory::Reset() {
  m_compressor.DropAll();
  ForgetSteps();
  m_layers.clear();
  m_fresh.clear();
}

// Layers and their committed tiles stay; only the undo and redo steps go.
void TileHistory::ForgetSteps() {
  m_steps.clear();
  m_position = 0;
}

TileHistory::TrackedLayer* TileHistory::FindLayer(HistoryLayerId id) {
  for (auto& layer : m_layers) {
    if (layer->Id == id) return layer.get();
  }
  return nullptr;
}

Status TileHistory::TrackLayer(HistoryLayerId id, Bitmap32* bitmap) {
  if (bitmap == nullptr) return MakeError(ErrorKind::InvalidArgument, "没有可记录的图层。");
  // Finished compressions are put in place before tiles are made or replaced.
  InstallCompressed();
  std::vector<TileCompressor::Job> jobs;
  try {
    auto layer = std::make_unique<TrackedLayer>();
    layer->Id = id;
    layer->Bitmap = bitmap;
    // An empty bitmap is tracked as 0 x 0 with no tiles.
    layer->Width = bitmap->Empty() ? 0 : bitmap->Width();
    layer->Height = bitmap->Empty() ? 0 : bitmap->Height();
    // Rounds up: a width of 150 gives 3 columns.
    layer->Columns = (layer->Width + kTileSize - 1) / kTileSize;
    layer->Rows = (layer->Height + kTileSize - 1) / kTileSize;
    const uint32_t count = uint32_t(layer->Columns) * uint32_t(layer->Rows);
    layer->Tiles.reserve(count);
    for (uint32_t index = 0; index < count; ++index) {
      const Rect tile = layer->TileRect(index);
      // The new version is counted as step memory, and SetCommitted then moves its bytes to the
      // committed count.
      auto version = std::make_shared<TileVersion>(
          TileData::FromPixels(layer->PixelsAt(tile), layer->Width, tile.Width(), tile.Height()),
          m_memory);
      version->SetCommitted(true);
      // Only raw tiles are worth compressing; uniform ones are already one colour.
      if (version->Data()->Kind() == TileData::Storage::Raw)
        jobs.push_back({version, version->Data()});
      layer->Tiles.push_back(std::move(version));
    }
    // The old steps describe the replaced bitmap, so they go before its tiles are overwritten in
    // place.
    if (TrackedLayer* old = FindLayer(id)) {
      ForgetSteps();
      *old = std::move(*layer);
    } else {
      m_layers.push_back(std::move(layer));
    }
  } catch (const std::bad_alloc&) {
    // A partly built layer may already be counted, so everything is dropped, as the header
    // promises.
    Reset();
    return MakeError(ErrorKind::OutOfMemory, "内存不足，无法记录撤销步骤。");
  }
  // A layer just taken has no step that is likely to rewrite it soon, so
  // its tiles are compressed at once.
  m_compressor.Submit(std::move(jobs));
  return {};
}

Result<bool> TileHistory::CommitStep(std::span<const LayerChange> changes,
                                     std::span<const ValueChange> values) {
  InstallCompressed();
  // Every layer is checked before anything changes, so an InvalidArgument leaves the history
  // untouched.
  for (const LayerChange& change : changes) {
    const TrackedLayer* layer = FindLayer(change.Layer);
    if (layer == nullptr) {
      return MakeError(ErrorKind::InvalidArgument, "撤销记录中没有这个图层。");
    }
    if (!layer->SizeMatches()) {
      return MakeError(ErrorKind::InvalidArgument, "图层的尺寸已改变，无法记录撤销步骤。");
    }
  }

  Step step;
  // Tentative serial; m_serial takes it only once the step is in.
  step.Serial = m_serial + 1;
  try {
    std::vector<TouchedTile> touched;
    for (size_t first = 0; first < changes.size(); ++first) {
      const HistoryLayerId id = changes[first].Layer;
      // Each layer once, with all of its rectangles, at its first mention.
      bool seen = false;
      // Linear scan of earlier entries, so each layer is handled at its first mention only.
      for (size_t i = 0; i < first && !seen; ++i) seen = changes[i].Layer == id;
      if (seen) continue;
      // Cannot be null: the loop above checked every layer.
      TrackedLayer& layer = *FindLayer(id);
      const Rect bounds{0, 0, layer.Width, layer.Height};

      touched.clear();
      for (size_t i = first; i < changes.size(); ++i) {
        if (changes[i].Layer != id) continue;
        // A stale layer compares its whole area, whatever the rectangles say.
        const Rect area = layer.Stale ? bounds : Intersect(changes[i].Changed, bounds);
        if (area.IsEmpty()) continue;
        // Pixel bounds become tile rows and columns: area {100,10,130,70} gives rows 0 to 1 and
        // columns 1 to 2.
        for (int row = area.Top / kTileSize; row <= (area.Bottom - 1) / kTileSize; ++row) {
          for (int column = area.Left / kTileSize; column <= (area.Right - 1) / kTileSize;
               ++column) {
            const uint32_t index = uint32_t(row) * uint32_t(layer.Columns) + uint32_t(column);
            const Rect tile = layer.TileRect(index);
            const Rect part = Intersect(area, tile);
            // Converted to coordinates inside the tile, as SamePixels expects.
            touched.push_back({index, Rect{part.Left - tile.Left, part.Top - tile.Top,
                                           part.Right - tile.Left, part.Bottom - tile.Top}});
          }
        }
        // The whole layer is already covered once, so the other rectangles would only add
        // duplicates.
        if (layer.Stale) break;
      }
      // Rectangles of one layer may share tiles: each tile is compared once,
      // over the bounds of what covers it.
      std::sort(touched.begin(), touched.end(),
                [](const TouchedTile& a, const TouchedTile& b) { return a.Index < b.Index; });
      LayerStep layer_step{id, {}};
      // Entries with equal Index are adjacent after the sort, and their areas are merged into one
      // bounding rectangle.
      for (size_t i = 0; i < touched.size();) {
        TouchedTile tile_part = touched[i];
        for (++i; i < touched.size() && touched[i].Index == tile_part.Index; ++i) {
          tile_part.Area = Union(tile_part.Area, touched[i].Area);
        }
        const std::shared_ptr<TileVersion>& committed = layer.Tiles[tile_part.Index];
        const Rect tile = layer.TileRect(tile_part.Index);
        const Color32* pixels = layer.PixelsAt(tile);
        if (committed->Data()->SamePixels(pixels, layer.Width, tile_part.Area)) continue;
        // The whole tile is taken, not only the part compared: pixels a
        // caller changed without reporting them then still undo exactly.
        auto after = std::make_shared<TileVersion>(
            TileData::FromPixels(pixels, layer.Width, tile.Width(), tile.Height()), m_memory);
        // Before is the current committed version, shared with the committed state.
        layer_step.Tiles.push_back({tile_part.Index, committed, std::move(after)});
      }
      if (!layer_step.Tiles.empty()) step.Layers.push_back(std::move(layer_step));
    }
    for (const ValueChange& value : values) {
      if (value.Before != value.After) step.Values.push_back(value);
    }
    // The bitmaps equal the committed tiles here, so a stale layer is no longer stale and redo
    // stays possible.
    if (step.Layers.empty() && step.Values.empty()) {
      for (const LayerChange& change : changes) FindLayer(change.Layer)->Stale = false;
      return false;
    }
    for (const LayerStep& layer_step : step.Layers) {
      for (const TileChange& tile : layer_step.Tiles) {
        // Remembered by serial so QueueAgedTiles can compress them once the step ages.
        m_fresh.push_back({step.Serial, tile.After});
      }
    }
    // A new step drops every undone step.
    m_steps.erase(m_steps.begin() + ptrdiff_t(m_position), m_steps.end());
    m_steps.push_back(std::move(step));
  } catch (const std::bad_alloc&) {
    // The layers have changed and the step cannot say from what: no older
    // step can be undone safely any more.
    ForgetSteps();
    // The bitmaps may now differ from the committed tiles anywhere, so the next step compares
    // whole layers.
    for (const LayerChange& change : changes) FindLayer(change.Layer)->Stale = true;
    return MakeError(ErrorKind::OutOfMemory, "内存不足，无法记录这一步，撤销记录已清空。");
  }

  // Swapping versions happens only after the step is stored, since a throw before this point must
  // leave the committed tiles as they were.
  const Step& added = m_steps.back();
  for (const LayerStep& layer_step : added.Layers) {
    TrackedLayer& layer = *FindLayer(layer_step.Layer);
    for (const TileChange& tile : layer_step.Tiles) {
      tile.Before->SetCommitted(false);
      tile.After->SetCommitted(true);
      layer.Tiles[tile.Index] = tile.After;
    }
  }
  for (const LayerChange& change : changes) FindLayer(change.Layer)->Stale = false;
  // Every step is now done, so nothing can be redone.
  m_position = m_steps.size();
  m_serial = added.Serial;
  QueueAgedTiles();
  EnforceCap();
  return true;
}

// Writes one side of each tile change into the bitmap and makes it the committed version, so the
// next CommitStep compares against the restored pixels.
HistoryChange TileHistory::Apply(const Step& step, Direction direction) {
  HistoryChange change;
  for (const LayerStep& layer_step : step.Layers) {
    TrackedLayer* layer = FindLayer(layer_step.Layer);
    // Steps name only kept layers (replacing one forgets them), and a kept
    // bitmap keeps its size until the history is reset.
    assert(layer != nullptr && layer->SizeMatches());
    if (layer == nullptr || !layer->SizeMatches()) continue;
    Bitmap32& bitmap = *layer->Bitmap;
    Rect changed;
    for (const TileChange& tile : layer_step.Tiles) {
      const std::shared_ptr<TileVersion>& version =
          direction == Direction::Undo ? tile.Before : tile.After;
      const Rect rect = layer->TileRect(tile.Index);
      version->Data()->ReadPixels(bitmap.ScanLine(rect.Top) + rect.Left, bitmap.Width());
      // The replaced version stays held by a step and now counts as step memory.
      layer->Tiles[tile.Index]->SetCommitted(false);
      version->SetCommitted(true);
      layer->Tiles[tile.Index] = version;
      changed = Union(changed, rect);
    }
    bitmap.Changed(changed);
    change.Layers.push_back({layer_step.Layer, changed});
  }
  for (const ValueChange& value : step.Values) {
    change.Values.push_back(
        {value.Value, direction == Direction::Undo ? value.Before : value.After});
  }
  return change;
}

// Step m_position - 1 is the newest done step; the position is decremented before indexing.
HistoryChange TileHistory::Undo() {
  if (!CanUndo()) return {};
  InstallCompressed();
  --m_position;
  return Apply(m_steps[m_position], Direction::Undo);
}

HistoryChange TileHistory::Redo() {
  if (!CanRedo()) return {};
  InstallCompressed();
  ++m_position;
  return Apply(m_steps[m_position - 1], Direction::Redo);
}

// Rebuilds only the committed tiles that differ from the bitmap; each replaced version leaves the
// committed count.
void TileHistory::ResynchronizeLayer(TrackedLayer& layer) {
  const uint32_t count = uint32_t(layer.Tiles.size());
  for (uint32_t index = 0; index < count; ++index) {
    const Rect tile = layer.TileRect(index);
    const Color32* pixels = layer.PixelsAt(tile);
    if (layer.Tiles[index]->Data()->SamePixels(pixels, layer.Width,
                                               Rect{0, 0, tile.Width(), tile.Height()})) {
      continue;
    }
    auto version = std::make_shared<TileVersion>(
        TileData::FromPixels(pixels, layer.Width, tile.Width(), tile.Height()), m_memory);
    version->SetCommitted(true);
    layer.Tiles[index]->SetCommitted(false);
    layer.Tiles[index] = std::move(version);
  }
  layer.Stale = false;
}

Result<LayerSnapshot> TileHistory::Snapshot(HistoryLayerId id) {
  TrackedLayer* layer = FindLayer(id);
  if (layer == nullptr) return MakeError(ErrorKind::InvalidArgument, "撤销记录中没有这个图层。");
  InstallCompressed();
  try {
    // A stale layer is brought up to date first so the snapshot matches the bitmap; a resized
    // bitmap is not read.
    if (layer->Stale && layer->SizeMatches()) ResynchronizeLayer(*layer);
    std::vector<std::shared_ptr<const TileData>> tiles;
    tiles.reserve(layer->Tiles.size());
    // Shares the immutable TileData, not the versions, so readers on other threads never touch
    // TileVersion.
    for (const auto& version : layer->Tiles) tiles.push_back(version->Data());
    return LayerSnapshot(layer->Width, layer->Height, std::move(tiles));
  } catch (const std::bad_alloc&) {
    return MakeError(ErrorKind::OutOfMemory, "内存不足，无法保存图层的快照。");
  }
}

void TileHistory::InstallCompressed() {
  for (TileCompressor::Finished& done : m_compressor.TakeFinished()) {
    const std::shared_ptr<TileVersion> version = done.Version.lock();
    // A version gone, or given other storage meanwhile, takes nothing.
    if (!version || version->Data() != done.Raw) continue;
    if (done.Compressed) {
      version->Replace(std::move(done.Compressed));
    } else {
      // Marks it so CompressStepTilesNow does not try it again.
      version->SetIncompressible();
    }
  }
}

void TileHistory::QueueAgedTiles() {
  std::vector<TileCompressor::Job> jobs;
  // With kFreshSteps 4 and m_serial 10, entries of serial 6 or lower are taken.
  while (!m_fresh.empty() && m_fresh.front().Serial + kFreshSteps <= m_serial) {
    std::shared_ptr<TileVersion> version = m_fresh.front().Version.lock();
    m_fresh.pop_front();
    // The version may be gone with its step, or no longer raw.
    if (version && version->Data()->Kind() == TileData::Storage::Raw) {
      jobs.push_back({version, version->Data()});
    }
  }
  try {
    m_compressor.Submit(std::move(jobs));
  } catch (const std::bad_alloc&) {
    // Those tiles stay raw; the cap still holds, by dropping steps.
  }
}

// Compresses step-only raw versions on this thread, oldest step first, stopping once step memory
// fits the cap.
void TileHistory::CompressStepTilesNow() {
  for (const Step& step : m_steps) {
    for (const LayerStep& layer_step : step.Layers) {
      for (const TileChange& tile : layer_step.Tiles) {
        for (const auto* version : {&tile.Before, &tile.After}) {
          TileVersion& v = **version;
          // Committed versions are skipped: they do not count against the cap.
          if (v.Committed() || v.Incompressible() || v.Data()->Kind() != TileData::Storage::Raw) {
            continue;
          }
          std::shared_ptr<const TileData> packed;
          try {
            packed = v.Data()->Compressed();
          } catch (const std::bad_alloc&) {
            // Out of memory: dropping steps in EnforceCap makes room instead.
            return;
          }
          if (packed) {
            v.Replace(std::move(packed));
          } else {
            v.SetIncompressible();
          }
        }
      }
    }
    if (m_memory.Steps <= m_memory_cap) return;
  }
}

void TileHistory::EnforceCap() {
  if (m_memory.Steps <= m_memory_cap) return;
  // Room made by compressing costs no step, so it comes first.
  InstallCompressed();
  CompressStepTilesNow();
  // Drops the oldest steps but keeps the newest done one; when steps are still over the cap,
  // undone steps are dropped from the newest end. Memory falls as each dropped version's last
  // holder releases it.
  while (m_memory.Steps > m_memory_cap && m_position > 1) {
    m_steps.pop_front();
    --m_position;
  }
  while (m_memory.Steps > m_memory_cap && CanRedo()) m_steps.pop_back();
}

void TileHistory::SetMemoryCap(size_t bytes) {
  m_memory_cap = bytes;
  EnforceCap();
}

void TileHistory::FinishCompression() {
  m_compressor.WaitUntilIdle();
  InstallCompressed();
}

}  // namespace morvelo
