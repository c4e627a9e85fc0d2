/*
 * Tests the grading of CharacterQuiz on stroke models loaded from fixtures. Strokes are written as
 * a pointer would give them, built from each stroke's median and mapped through a CellTransform
 * into a canvas cell and back into the box. Strokes along the medians match in order at several
 * placements. Reversed strokes are Backwards, and strokes moved a quarter cell or given out of
 * order do not match. Empty or zero-length input counts as nothing. Three misses make a hint due,
 * and an option accepts reversed strokes.
 */
#include "core/teaching/character_quiz.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/teaching/cell_transform.h"
#include "stroke_data_fixture.h"

namespace morvelo {
namespace {

// The characters every grading rule is checked on: few and many strokes,
// nested boxes (國) and close parallel strokes (書).
const char* const kCharacters[] = {"永", "中", "書", "國"};

// A stroke as a learner's pointer would give it: the median placed in a
// canvas cell, followed at about one point per pixel, each point moved by
// `jitter` (a fraction of the cell, uniformly in ±jitter on each axis), then
// read back into the box as the view would.
std::vector<BoxPoint> WrittenFromMedian(const std::vector<BoxPoint>& median,
                                        const CellTransform& cell, double jitter = 0,
                                        unsigned seed = 1) {
  // A fixed seed makes the shake the same on every run; callers pass a different seed per stroke.
  std::mt19937 random(seed);
  // Jitter is scaled by the cell size, so 1% of a 60 px cell moves each point by up to ±0.6 px on
  // each axis.
  std::uniform_real_distribution<double> shake(-jitter * cell.Size(), jitter * cell.Size());
  std::vector<BoxPoint> written;
  for (size_t i = 0; i + 1 < median.size(); ++i) {
    const FloatPoint a = cell.ToCanvas(median[i]);
    const FloatPoint b = cell.ToCanvas(median[i + 1]);
    // One step per whole pixel of segment length, at least 1, so a segment shorter than a pixel
    // still adds its start point.
    const int steps = std::max(1, int(std::hypot(b.X - a.X, b.Y - a.Y)));
    for (int s = 0; s < steps; ++s) {
      // t runs from 0 up to (steps-1)/steps, so each segment adds its start but not its end; the
      // last vertex is added after the loop.
      const double t = double(s) / steps;
      written.push_back(
          cell.ToBox(a.X + (b.X - a.X) * t + shake(random), a.Y + (b.Y - a.Y) * t + shake(random)));
    }
  }
  const FloatPoint end = cell.ToCanvas(median.back());
  written.push_back(cell.ToBox(end.X + shake(random), end.Y + shake(random)));
  return written;
}

// Takes a copy and shifts every point by the same offset in box units.
std::vector<BoxPoint> Moved(std::vector<BoxPoint> points, double dx, double dy) {
  for (BoxPoint& p : points) {
    p.X += dx;
    p.Y += dy;
  }
  return points;
}

// Takes a copy, so the caller's stroke keeps its order.
std::vector<BoxPoint> Reversed(std::vector<BoxPoint> points) {
  std::reverse(points.begin(), points.end());
  return points;
}

struct Placement {
  const char* name;
  CellTransform cell;
  double jitter;
  ModelVisibility model;
};

TEST(CharacterQuizTest, StrokesAlongTheMediansMatchAllWithNoMistake) {
  // The rows vary the cell origin and size, whether the model is shown, and the jitter.
  const Placement placements[] = {
      {"box itself", CellTransform(), 0, ModelVisibility::Hidden},
      {"100 px cell", CellTransform(237, 81, 100), 0, ModelVisibility::Hidden},
      {"100 px cell, model shown", CellTransform(237, 81, 100), 0, ModelVisibility::Shown},
      {"60 px cell, 1% jitter", CellTransform(12.5, 400, 60), 0.01, ModelVisibility::Hidden},
      {"256 px cell, 1% jitter, model shown", CellTransform(0, 0, 256), 0.01,
       ModelVisibility::Shown},
  };
  for (const char* character : kCharacters) {
    const CharacterStrokes model = LoadModel(character);
    for (const Placement& placement : placements) {
      SCOPED_TRACE(std::string(character) + ", " + placement.name);
      QuizOptions options;
      options.Grading.Model = placement.model;
      CharacterQuiz quiz(model, options);
      for (size_t k = 0; k < model.Strokes.size(); ++k) {
        const auto written =
            WrittenFromMedian(model.Strokes[k].Median, placement.cell, placement.jitter, 7 + k);
        EXPECT_EQ(quiz.Submit(written), QuizOutcome::Matched) << "stroke " << k;
      }
      const QuizSummary summary = quiz.Summary();
      EXPECT_TRUE(summary.Complete);
      EXPECT_EQ(summary.Mistakes, 0);
      // With no mistakes, every stroke counts as right the first time.
      EXPECT_EQ(summary.RightFirstTime, int(model.Strokes.size()));
      EXPECT_FALSE(summary.AnyBackwards);
    }
  }
}

TEST(CharacterQuizTest, TheMedianVerticesThemselvesMatch) {
  for (const char* character : kCharacters) {
    SCOPED_TRACE(character);
    const CharacterStrokes model = LoadModel(character);
    CharacterQuiz quiz(model);
    // Medians are already in box coordinates and are sent as their few vertices, with no points in
    // between.
    for (const ModelStroke& stroke : model.Strokes)
      EXPECT_EQ(quiz.Submit(stroke.Median), QuizOutcome::Matched);
    EXPECT_TRUE(quiz.Complete());
  }
}

// Writes the strokes before `k` correctly, then `wrong` in place of stroke k.
QuizOutcome AfterCorrectStrokes(const CharacterStrokes& model, size_t k,
                                const std::vector<BoxPoint>& wrong, CharacterQuiz& quiz) {
  // A 100 px cell with no jitter, so the strokes written beforehand are clean.
  const CellTransform cell(0, 0, 100);
  for (size_t i = 0; i < k; ++i) {
    if (quiz.Submit(WrittenFromMedian(model.Strokes[i].Median, cell)) != QuizOutcome::Matched) {
      ADD_FAILURE() << "stroke " << i << " did not match";
    }
  }
  return quiz.Submit(wrong);
}

TEST(CharacterQuizTest, EveryStrokeWrittenBackwardsIsReportedBackwards) {
  const CellTransform cell(0, 0, 100);
  for (const char* character : kCharacters) {
    const CharacterStrokes model = LoadModel(character);
    for (size_t k = 0; k < model.Strokes.size(); ++k) {
      SCOPED_TRACE(std::string(character) + " stroke " + std::to_string(k));
      CharacterQuiz quiz(model);
      const auto reversed = Reversed(WrittenFromMedian(model.Strokes[k].Median, cell));
      // A reversed stroke is reported Backwards, NextStroke stays at k, and the stroke records the
      // backwards flag and one mistake.
      EXPECT_EQ(AfterCorrectStrokes(model, k, reversed, quiz), QuizOutcome::Backwards);
      EXPECT_EQ(quiz.NextStroke(), k);
      EXPECT_TRUE(quiz.Strokes()[k].Backwards);
      EXPECT_EQ(quiz.Strokes()[k].Mistakes, 1);
    }
  }
}

TEST(CharacterQuizTest, AStrokeMovedAQuarterCellOrWrittenOutOfOrderIsAMistake) {
  const CellTransform cell(0, 0, 100);
  // A quarter of the box size, in box units, is the offset each move applies on one axis.
  const double quarter = CellTransform::kBoxSize / 4;
  struct Move {
    const char* name;
    double dx, dy;
  };
  const Move moves[] = {
      {"right", quarter, 0}, {"left", -quarter, 0}, {"up", 0, quarter}, {"down", 0, -quarter}};
  for (const char* character : kCharacters) {
    const CharacterStrokes model = LoadModel(character);
    for (size_t k = 0; k < model.Strokes.size(); ++k) {
      const auto written = WrittenFromMedian(model.Strokes[k].Median, cell);
      for (const Move& move : moves) {
        SCOPED_TRACE(std::string(character) + " stroke " + std::to_string(k) + " " + move.name);
        CharacterQuiz quiz(model);
        // Each of the four offsets gives Missed and adds exactly one mistake to stroke k.
        EXPECT_EQ(AfterCorrectStrokes(model, k, Moved(written, move.dx, move.dy), quiz),
                  QuizOutcome::Missed);
        EXPECT_EQ(quiz.Strokes()[k].Mistakes, 1);
      }
      // The last stroke has no next stroke to write out of order.
      if (k + 1 < model.Strokes.size()) {
        SCOPED_TRACE(std::string(character) + " stroke " + std::to_string(k + 1) + " for " +
                     std::to_string(k));
        CharacterQuiz quiz(model);
        const auto next = WrittenFromMedian(model.Strokes[k + 1].Median, cell);
        // Writing stroke k+1 in place of k must not match, and the quiz stays on stroke k.
        EXPECT_NE(AfterCorrectStrokes(model, k, next, quiz), QuizOutcome::Matched);
        EXPECT_EQ(quiz.NextStroke(), k);
      }
    }
  }
}

TEST(CharacterQuizTest, ShortStrokesCountForNothing) {
  const CharacterStrokes model = LoadModel("永");
  CharacterQuiz quiz(model);
  // The same point three times makes a stroke of zero length.
  const BoxPoint dot{430, 820};
  EXPECT_EQ(quiz.Submit(std::vector<BoxPoint>{}), QuizOutcome::NoStroke);
  EXPECT_EQ(quiz.Submit(std::vector<BoxPoint>{dot, dot, dot}), QuizOutcome::NoStroke);
  // Neither empty nor zero-length input moves the quiz on or counts as a mistake.
  EXPECT_EQ(quiz.NextStroke(), 0u);
  EXPECT_EQ(quiz.Summary().Mistakes, 0);
}

TEST(CharacterQuizTest, HintAfterThreeMissesBackwardsOptionAndFinish) {
  const CharacterStrokes model = LoadModel("中");
  const CellTransform cell(0, 0, 100);
  CharacterQuiz quiz(model);
  // Moved 400 box units to the right, so every submit is Missed.
  const auto far_off = Moved(WrittenFromMedian(model.Strokes[0].Median, cell), 400, 0);
  for (int miss = 1; miss <= 3; ++miss) {
    // HintDue is false before each of the first three misses and true only after the third.
    EXPECT_FALSE(quiz.HintDue()) << "before miss " << miss;
    EXPECT_EQ(quiz.Submit(far_off), QuizOutcome::Missed);
  }
  EXPECT_TRUE(quiz.HintDue());
  EXPECT_EQ(quiz.Submit(WrittenFromMedian(model.Strokes[0].Median, cell)), QuizOutcome::Matched);
  // After the match the quiz moves to the next stroke, whose misses start again from none.
  EXPECT_FALSE(quiz.HintDue());  // the hint belongs to the stroke that was missed

  QuizOptions lenient;
  // With Accept, a reversed stroke matches yet is still recorded as backwards, and adds no
  // mistake.
  lenient.Backwards = BackwardsStrokes::Accept;
  CharacterQuiz accepting(model, lenient);
  for (size_t k = 0; k < model.Strokes.size(); ++k) {
    const auto written = WrittenFromMedian(model.Strokes[k].Median, cell);
    EXPECT_EQ(accepting.Submit(k == 1 ? Reversed(written) : written), QuizOutcome::Matched);
  }
  // Once every stroke has matched, any further submit gives Finished.
  EXPECT_EQ(accepting.Submit(WrittenFromMedian(model.Strokes[0].Median, cell)),
            QuizOutcome::Finished);
  const QuizSummary summary = accepting.Summary();
  EXPECT_TRUE(summary.Complete);
  // The summary reports the backwards stroke even though it was accepted.
  EXPECT_TRUE(summary.AnyBackwards);
  EXPECT_EQ(summary.Mistakes, 0);
  EXPECT_TRUE(accepting.Strokes()[1].Backwards);
}

}  // namespace
}  // namespace morvelo
