/*
 * Checks how PlaybackTimeline turns recorded times into playback times. Long idle gaps are
 * shortened, while stroke durations and short pauses keep their length. The timeline answers
 * lookups both by step index and by playback time.
 */
#include "core/recording/playback_timeline.h"

#include <gtest/gtest.h>

namespace morvelo {
namespace {

// Builds a stroke step from two points, so its drawing lasts end − start milliseconds and the
// step's own time is the start.
RecordedStep Stroke(double start, double end) {
  StrokeStep stroke;
  InputPoint a, b;
  a.TimeMs = start;
  b.TimeMs = end;
  stroke.Points = {a, b};
  return RecordedStep{start, stroke};
}

TEST(PlaybackTimelineTest, LongPausesShrinkAndStrokesKeepTheirRhythm) {
  Recording r;
  ASSERT_TRUE(r.Append(Stroke(3000, 3400)).ok());                // 3 s before the first: 0.5 s
  ASSERT_TRUE(r.Append(Stroke(3600, 4000)).ok());                // a short pause stays
  ASSERT_TRUE(r.Append(RecordedStep{64000, ClearStep{}}).ok());  // a minute: 0.5 s
  ASSERT_TRUE(r.Append(Stroke(64100, 64300)).ok());
  const PlaybackTimeline timeline(r);
  ASSERT_EQ(timeline.StepCount(), 4u);
  // Trace: 3 s of idle before the first stroke becomes 500; it draws for 400 (to 900), keeps the
  // 200 ms pause (1100) and draws 400 more (1500); the minute-long gap becomes 500 (2000), the 100
  // ms gap stays (2100) and the last 200 ms stroke ends at 2300.
  EXPECT_EQ(timeline.StepStartMs(0), 500);
  EXPECT_EQ(timeline.StepStartMs(1), 1100);
  EXPECT_EQ(timeline.StepStartMs(2), 2000);
  EXPECT_EQ(timeline.StepStartMs(3), 2100);
  EXPECT_EQ(timeline.DurationMs(), 2300);
  // A recorded time inside step 1 maps by its offset from the step's recorded start: 1100 + (3750
  // − 3600) = 1250. A time before the step gives the step's own start.
  EXPECT_EQ(timeline.PlaybackMs(1, 3750), 1250);
  EXPECT_EQ(timeline.PlaybackMs(1, 0), 1100);

  // StepsBegunBy counts steps starting at or before the given time, so 500 already includes step 0
  // and 1999 stops short of step 2 at 2000.
  EXPECT_EQ(timeline.StepsBegunBy(0), 0u);
  EXPECT_EQ(timeline.StepsBegunBy(500), 1u);
  EXPECT_EQ(timeline.StepsBegunBy(1999), 2u);
  EXPECT_EQ(timeline.StepsBegunBy(1e9), 4u);
  EXPECT_EQ(PlaybackTimeline(Recording()).DurationMs(), 0);
}

}  // namespace
}  // namespace morvelo
