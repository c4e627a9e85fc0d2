/*
 * Computes each step's playback start once, in recording order, then answers lookups from two
 * parallel arrays: PlaybackMs shifts a moment within a step, and StepsBegunBy binary-searches the
 * starts.
 */
#include "core/recording/playback_timeline.h"

#include <algorithm>

namespace morvelo {

PlaybackTimeline::PlaybackTimeline(const Recording& recording) {
  double playback = 0;      // where the previous step ended, in the playback
  double recorded_end = 0;  // where it ended, as recorded
  for (const RecordedStep& step : recording.Steps()) {
    // Example: a step ending at 1000 and the next one at 4000 gives a 500 ms pause; a step that
    // overlaps the previous one gives 0.
    const double pause = std::clamp(step.TimeMs - recorded_end, 0.0, kMaxPlaybackPauseMs);
    const double start = playback + pause;
    m_starts.push_back(start);
    m_recorded_start.push_back(step.TimeMs);
    const double end = EndTimeOf(step);
    playback = start + (end - step.TimeMs);
    // The maximum keeps a step that ends earlier than a previous one from moving recorded_end
    // back.
    recorded_end = std::max(recorded_end, end);
  }
  m_duration = playback;
}

double PlaybackTimeline::PlaybackMs(size_t index, double recording_ms) const {
  return m_starts[index] + std::max(0.0, recording_ms - m_recorded_start[index]);
}

size_t PlaybackTimeline::StepsBegunBy(double playback_ms) const {
  // upper_bound counts every start at or before playback_ms, so a step starting exactly then
  // counts as begun.
  return size_t(std::upper_bound(m_starts.begin(), m_starts.end(), playback_ms) - m_starts.begin());
}

}  // namespace morvelo
