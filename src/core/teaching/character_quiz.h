#pragma once

#include <span>
#include <vector>

#include "core/teaching/character_strokes.h"
#include "core/teaching/stroke_grader.h"

namespace morvelo {

// Whether a stroke written backwards counts as written.
enum class BackwardsStrokes { Reject, Accept };

struct QuizOptions {
  GradeOptions Grading;
  BackwardsStrokes Backwards = BackwardsStrokes::Reject;
  int HintAfterMisses = 3;  // misses on one stroke before its hint is due
};

// What became of one written stroke.
enum class QuizOutcome {
  NoStroke,   // too short to count: nothing changed
  Matched,    // the expected stroke is done; the quiz moves to the next
  Missed,     // a mistake on the expected stroke
  Backwards,  // the expected stroke written backwards: a mistake, unless accepted
  Finished,   // the character was already complete: the stroke is ignored
};

// The record of one expected stroke.
struct QuizStroke {
  bool Matched = false;
  bool Backwards = false;  // some attempt on it was written backwards
  int Mistakes = 0;
};

struct QuizSummary {
  int RightFirstTime = 0;  // strokes matched with no mistake before
  int Mistakes = 0;
  bool AnyBackwards = false;
  bool Complete = false;
};

// A learner writing one character stroke by stroke: which stroke comes next,
// the mistakes on each, and when to show a hint.
class CharacterQuiz {
 public:
  explicit CharacterQuiz(const CharacterStrokes& glyph, QuizOptions options = {});

  // Grades `written` (box units, in writing order) against the next expected
  // stroke and records the outcome.
  QuizOutcome Submit(std::span<const BoxPoint> written);

  size_t StrokeCount() const { return m_strokes.size(); }
  // The stroke expected next; StrokeCount() once complete.
  size_t NextStroke() const { return m_next; }
  bool Complete() const { return m_next >= m_strokes.size(); }
  // Whether the expected stroke should be shown as a hint: it has been missed
  // HintAfterMisses times or more.
  bool HintDue() const;
  std::span<const QuizStroke> Strokes() const { return m_strokes; }
  QuizSummary Summary() const;

 private:
  StrokeGrader m_grader;
  QuizOptions m_options;
  std::vector<QuizStroke> m_strokes;
  size_t m_next = 0;
};

}  // namespace morvelo
