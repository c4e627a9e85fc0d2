#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/recording/recorded_step.h"
#include "core/system/result.h"
#include "core/system/types.h"

namespace morvelo {

// Limits that keep a recording, and a stored one read back, within a known
// memory budget: a point takes 40 bytes in memory, so the points of a
// recording at its caps take 160 MB.
inline constexpr size_t kMaxRecordingSteps = 1'000'000;
inline constexpr size_t kMaxRecordingPoints = 4'000'000;       // all strokes, undone ones included
inline constexpr size_t kMaxTextStepBytes = size_t(64) << 10;  // font name and lines together
inline constexpr size_t kMaxCoursewareStepBytes = size_t(16) << 20;  // one page's commands
inline constexpr double kMaxRecordedCoordinate = 1'000'000;          // |x|, |y| in canvas pixels
inline constexpr double kMaxRecordedTimeMs = 1e12;                   // 0 <= time; about 31 years

// The canvas a recording starts from: what a new canvas was made with, or
// the work a recording was begun on. Width and Height are the canvas's own
// size (for a grid, the size the grid gives it). The background fields have
// the values and meaning of the work header's (1 plain, 2 grid "米字格",
// 3 stele lines "横竖碑").
struct StartingCanvas {
  int Width = 1;  // canvas pixels, 1..16384
  int Height = 1;
  ColorRef Color = 0xFFFFFF;
  uint8_t BackgroundMode = 1;
  uint8_t SteleLayout = 0;
  uint16_t SteleSpacing = 0;
  ColorRef SteleColor = 0;
  uint16_t GridRows = 0;
  uint16_t GridColumns = 0;
  uint16_t GridCellSize = 0;
  ColorRef GridColor = 0;
  // The drawing layer's pixels when the recording began on a work that
  // already held a picture (Width x Height, row by row from the top), or
  // empty when it began on a blank drawing.
  std::vector<Color32> Picture;

  friend bool operator==(const StartingCanvas&, const StartingCanvas&) = default;
};

// Checks a step against the recording format's ranges (sizes, styles,
// kinds, finite times and coordinates within the caps, a stroke with at
// least one point, texts within kMaxTextStepBytes). Recording and reading
// both go through it, so a replayer only ever sees valid steps.
Status CheckRecordedStep(const RecordedStep& step);

// Checks the starting canvas: its size within the canvas limits, a picture
// that is empty or exactly Width x Height pixels.
Status CheckStartingCanvas(const StartingCanvas& start);

// How a work was written: its starting canvas and the steps that changed the
// picture since, in order. Undo takes the last step off (it can be put back
// by redo until a new step is recorded), so the steps always match the
// picture.
class Recording {
 public:
  Recording() = default;
  explicit Recording(StartingCanvas start) : m_start(std::move(start)) {}

  const StartingCanvas& Start() const { return m_start; }
  const std::vector<RecordedStep>& Steps() const { return m_steps; }
  bool Empty() const { return m_steps.empty(); }

  // Points of all strokes held, undone ones included.
  size_t PointCount() const { return m_points; }
  // The latest end time of any step (0 for none): the recording's length.
  double DurationMs() const;

  // Records a new step and forgets the undone ones. An invalid step
  // (CheckRecordedStep) or one beyond the caps is refused, and the recording
  // is left as it was.
  Status Append(RecordedStep step);

  // Undo: takes the last step off, to be put back by RestoreStep. Returns
  // false (and changes nothing) when there is no step.
  bool RemoveLastStep();
  // Redo: puts back the step removed last. Returns false when none is held.
  bool RestoreStep();
  size_t UndoneCount() const { return m_undone.size(); }

 private:
  StartingCanvas m_start;
  std::vector<RecordedStep> m_steps;
  std::vector<RecordedStep> m_undone;  // the last one removed is at the back
  size_t m_points = 0;
};

}  // namespace morvelo
