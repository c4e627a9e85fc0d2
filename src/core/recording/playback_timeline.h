#pragma once

#include <cstddef>
#include <vector>

#include "core/recording/recording.h"

namespace morvelo {

// The longest pause a playback shows between two steps (and before the
// first): the writer's thinking time is not worth watching.
inline constexpr double kMaxPlaybackPauseMs = 500;

// When each step of a recording happens in its playback (at 1x): as it was
// written, except that pauses between steps are shortened to at most
// kMaxPlaybackPauseMs. Within a stroke the points keep their own rhythm.
class PlaybackTimeline {
 public:
  explicit PlaybackTimeline(const Recording& recording);

  // The playback's length: the end of the last step.
  double DurationMs() const { return m_duration; }
  size_t StepCount() const { return m_starts.size(); }

  // When step `index` begins in the playback.
  double StepStartMs(size_t index) const { return m_starts[index]; }

  // When the moment `recording_ms` of step `index` (a point of a stroke)
  // comes in the playback. Moments before the step's own time count as its
  // start.
  double PlaybackMs(size_t index, double recording_ms) const;

  // How many steps have begun by playback time `playback_ms`: a replayer
  // at that time has finished the steps before the last of these and is
  // inside the last one.
  size_t StepsBegunBy(double playback_ms) const;

 private:
  std::vector<double> m_starts;          // playback start of each step
  std::vector<double> m_recorded_start;  // its recorded TimeMs
  double m_duration = 0;
};

}  // namespace morvelo
