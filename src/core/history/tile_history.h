#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "core/history/layer_snapshot.h"
#include "core/history/tile_compressor.h"
#include "core/history/tile_version.h"
#include "core/system/result.h"
#include "core/system/types.h"

namespace morvelo {

class Bitmap32;

// The caller's number for a layer the history keeps (any value, one per
// layer).
using HistoryLayerId = int;

// A rectangle of a layer that a step changed (layer pixels; cut to the layer).
struct LayerChange {
  HistoryLayerId Layer = 0;
  Rect Changed;
  friend bool operator==(const LayerChange&, const LayerChange&) = default;
};

// Document state outside the pixels that a step can change along with them.
enum class DocumentValue {
  CanvasColor,  // a ColorRef
};

struct ValueChange {
  DocumentValue Value = DocumentValue::CanvasColor;
  int64_t Before = 0;
  int64_t After = 0;
};

struct ValueSetting {
  DocumentValue Value = DocumentValue::CanvasColor;
  int64_t Set = 0;
};

// What an undo or a redo did: the rectangle of each layer whose pixels it
// rewrote (already reported changed on the layer's bitmap) and the document
// values the caller must now set.
struct HistoryChange {
  std::vector<LayerChange> Layers;
  std::vector<ValueSetting> Values;
  bool Empty() const { return Layers.empty() && Values.empty(); }
};

// Undo and redo of changes to layer bitmaps, kept as kTileSize x kTileSize
// tiles shared copy-on-write.
//
// The history holds the committed state of every layer it keeps: the layer's
// tiles as they were at the end of the last step. A step is recorded at its
// end from the rectangles it changed: each tile they touch is compared with
// its committed version, and only the tiles that differ are stored, as the
// version before and the version after; the new versions become the committed
// ones. Nothing is copied when a step starts. Tiles of one colour are kept as
// that colour; a tile leaving the newest kFreshSteps steps is compressed with
// LZ4 on a worker thread (one LZ4 cannot halve stays raw).
//
// Memory: the tiles held only for undo and redo (StepMemory) stay under a cap
// (default 256 MiB); committing a step past it compresses what is still raw
// and then drops the oldest steps. The newest undo step is kept even when it
// alone exceeds the cap, so the last change can always be undone. The
// committed state (CommittedMemory, at most the layers' size, usually far
// less) is not capped: every step is measured against it, whatever the
// history keeps.
//
// Undo and redo rewrite the layer bitmaps directly and report the rectangles
// changed on them. The bitmaps must outlive the history or be forgotten by
// Reset before they go. Used on one thread (the user interface's); the
// snapshots it hands out may be read on any thread.
class TileHistory {
 public:
  static constexpr size_t kDefaultMemoryCap = size_t{256} << 20;
  // Steps whose tiles stay uncompressed: those the next strokes most likely
  // touch again and an undo most likely brings back.
  static constexpr int kFreshSteps = 4;

  explicit TileHistory(size_t memory_cap = kDefaultMemoryCap);
  ~TileHistory();
  TileHistory(const TileHistory&) = delete;
  TileHistory& operator=(const TileHistory&) = delete;

  // Starts a fresh history: forgets every step and every layer. For a canvas
  // that replaces the document.
  void Reset();

  // Keeps `bitmap` as layer `id`: its pixels now become the layer's committed
  // state (proportional to its size). Taking an `id` kept already replaces
  // that layer and forgets every step, since a step must find the whole past
  // of the layers it names. Fails with ErrorKind::OutOfMemory (the history
  // then keeps nothing, as after Reset) or InvalidArgument for a null
  // bitmap.
  Status TrackLayer(HistoryLayerId id, Bitmap32* bitmap);

  // Records one step whose changes to the kept layers lie inside `changes`
  // (several rectangles of one layer are allowed, and better than their
  // union: a diagonal stroke given as the rectangles its segments reported
  // compares far fewer tiles than its bounding box), together with
  // `values`. Returns true when a step was added, false when no pixel and no
  // value changed (nothing is recorded and redo stays possible). A new step
  // forgets the steps that were undone.
  // Fails with ErrorKind::InvalidArgument for a layer not kept or whose
  // bitmap changed size (nothing is recorded), or with OutOfMemory; after an
  // OutOfMemory every step is forgotten, because the committed state no
  // longer matches the layers, and the next step re-reads the layers whole.
  Result<bool> CommitStep(std::span<const LayerChange> changes,
                          std::span<const ValueChange> values = {});

  bool CanUndo() const { return m_position > 0; }
  bool CanRedo() const { return m_position < m_steps.size(); }
  size_t UndoCount() const { return m_position; }
  size_t RedoCount() const { return m_steps.size() - m_position; }

  // Brings the kept layers back to how they were before the newest done step
  // (the exact pixels) and reports what changed; nothing happens and the
  // change is empty when there is nothing to undo. Pixels changed since the
  // last step that lie outside the step's tiles stay as they are.
  HistoryChange Undo();
  // Applies the newest undone step again; empty when there is none.
  HistoryChange Redo();

  // A snapshot of layer `id`'s committed state, sharing its tiles: a handful
  // of microseconds whatever the layer's size. Fails with InvalidArgument
  // for a layer not kept, or with OutOfMemory.
  Result<LayerSnapshot> Snapshot(HistoryLayerId id);

  size_t MemoryCap() const { return m_memory_cap; }
  // Changes the cap; steps beyond it are dropped at once.
  void SetMemoryCap(size_t bytes);
  // Bytes of the tiles only undo and redo need.
  size_t StepMemory() const { return m_memory.Steps; }
  // Bytes of the tiles of the layers' committed state.
  size_t CommittedMemory() const { return m_memory.Committed; }

  // Waits for the tiles being compressed and puts them in place: for tests
  // and measurements that need settled memory figures.
  void FinishCompression();

 private:
  struct TrackedLayer;
  struct TileChange {
    uint32_t Index = 0;
    std::shared_ptr<TileVersion> Before;
    std::shared_ptr<TileVersion> After;
  };
  struct LayerStep {
    HistoryLayerId Layer = 0;
    std::vector<TileChange> Tiles;
  };
  struct Step {
    uint64_t Serial = 0;
    std::vector<LayerStep> Layers;
    std::vector<ValueChange> Values;
  };
  enum class Direction { Undo, Redo };

  TrackedLayer* FindLayer(HistoryLayerId id);
  HistoryChange Apply(const Step& step, Direction direction);
  void ResynchronizeLayer(TrackedLayer& layer);
  void ForgetSteps();
  void InstallCompressed();
  void QueueAgedTiles();
  void EnforceCap();
  void CompressStepTilesNow();

  // Declared first so that it is destroyed last: the versions it counts
  // report to it when they go.
  HistoryMemory m_memory;
  size_t m_memory_cap;
  std::vector<std::unique_ptr<TrackedLayer>> m_layers;
  std::deque<Step> m_steps;
  size_t m_position = 0;  // steps [0, m_position) are done, the rest undone
  uint64_t m_serial = 0;  // serial of the newest step committed
  // Versions made by the newest steps, oldest first, waiting to be
  // compressed once their step leaves the newest kFreshSteps.
  struct FreshVersion {
    uint64_t Serial = 0;
    std::weak_ptr<TileVersion> Version;
  };
  std::deque<FreshVersion> m_fresh;
  TileCompressor m_compressor;
};

}  // namespace morvelo
