/*
 * Walks a learner through a character's strokes in order. Submit grades each attempt against the
 * stroke at m_next and records it in that stroke's entry, one per model stroke, and m_next
 * advances only on a match. HintDue and Summary only read those records.
 */
#include "core/teaching/character_quiz.h"

namespace morvelo {

CharacterQuiz::CharacterQuiz(const CharacterStrokes& glyph, QuizOptions options)
    : m_grader(glyph), m_options(options), m_strokes(glyph.Strokes.size()) {}

QuizOutcome CharacterQuiz::Submit(std::span<const BoxPoint> written) {
  // Checked first: once complete, m_strokes[m_next] is out of range.
  if (Complete()) return QuizOutcome::Finished;
  const StrokeGrade grade = m_grader.Grade(written, m_next, m_options.Grading);
  QuizStroke& stroke = m_strokes[m_next];
  switch (grade.Verdict) {
    case StrokeVerdict::NoStroke:
      return QuizOutcome::NoStroke;
    case StrokeVerdict::Match:
      stroke.Matched = true;
      ++m_next;
      return QuizOutcome::Matched;
    case StrokeVerdict::Backwards:
      stroke.Backwards = true;
      if (m_options.Backwards == BackwardsStrokes::Accept) {
        stroke.Matched = true;
        ++m_next;
        return QuizOutcome::Matched;
      }
      ++stroke.Mistakes;
      return QuizOutcome::Backwards;
    case StrokeVerdict::Miss:
      break;
  }
  ++stroke.Mistakes;
  return QuizOutcome::Missed;
}

bool CharacterQuiz::HintDue() const {
  return !Complete() && m_strokes[m_next].Mistakes >= m_options.HintAfterMisses;
}

QuizSummary CharacterQuiz::Summary() const {
  QuizSummary summary;
  for (const QuizStroke& stroke : m_strokes) {
    // An accepted backwards stroke with no misses counts here too, though AnyBackwards is set.
    if (stroke.Matched && stroke.Mistakes == 0) ++summary.RightFirstTime;
    summary.Mistakes += stroke.Mistakes;
    summary.AnyBackwards = summary.AnyBackwards || stroke.Backwards;
  }
  summary.Complete = Complete();
  return summary;
}

}  // namespace morvelo
