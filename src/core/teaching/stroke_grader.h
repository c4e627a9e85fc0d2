#pragma once

// Grading a written stroke against the expected stroke of a model character,
// in the 1024 box. The rule (leniency 1 by default, larger is more lenient):
//  - consecutive repeated points are dropped; under 2 points is no stroke;
//  - the mean distance from each written point to the nearest median vertex
//    is at most 350 × f × leniency, where f is 0.5 when the model is shown or
//    the stroke is not the character's first, else 1;
//  - the first point lies within 250 × leniency of the median's first point,
//    the last within 250 × leniency of its last;
//  - direction: the mean over written segments of the best cosine similarity
//    to any median segment is above 0;
//  - shape: both curves normalised (see NormalizedShape); the smallest
//    discrete Fréchet distance over the median turned by 0, ±π/32 and ±π/16
//    is at most 0.4 × leniency;
//  - length: leniency × (written length + 25) / (median length + 25) ≥ 0.35;
//  - a stroke that fails but passes when reversed is written backwards;
//  - the wrong-stroke guard: when a later stroke of the character also
//    matches, with a smaller mean distance, the expected stroke is tested
//    again with leniency × 0.6 × (closest + mean) / (2 × mean), and that
//    result holds.

#include <array>
#include <span>
#include <vector>

#include "core/teaching/character_strokes.h"

namespace morvelo {

// Whether the learner sees the model while writing (tracing over it makes
// the distance rule stricter).
enum class ModelVisibility { Hidden, Shown };

struct GradeOptions {
  double Leniency = 1;  // > 0
  ModelVisibility Model = ModelVisibility::Hidden;
};

enum class StrokeVerdict {
  NoStroke,  // fewer than 2 distinct points: neither a match nor a mistake
  Match,
  Miss,
  Backwards,  // a miss that matches when reversed
};

struct StrokeGrade {
  StrokeVerdict Verdict = StrokeVerdict::NoStroke;
  // Mean distance (box units) from the written points to the nearest vertex
  // of the expected stroke's median; 0 for NoStroke.
  double AverageDistance = 0;
};

// Grades strokes against one character. The medians' shapes are prepared
// once, so grading a stroke costs only the written stroke's share.
class StrokeGrader {
 public:
  explicit StrokeGrader(const CharacterStrokes& glyph);

  size_t StrokeCount() const { return m_medians.size(); }

  // The whole rule, guard included, for `written` (box units, in writing
  // order) against stroke `expected` (< StrokeCount()).
  StrokeGrade Grade(std::span<const BoxPoint> written, size_t expected,
                    const GradeOptions& options = {}) const;

 private:
  // A polyline with what the rule measures on it.
  struct Curve {
    std::vector<BoxPoint> Points;
    std::vector<BoxPoint> Segments;  // vectors between consecutive points
    double Length = 0;
  };
  struct Median {
    Curve Line;
    // The normalised shape turned by each of the fitting rotations; empty
    // when the median has no comparable shape.
    std::array<std::vector<BoxPoint>, 5> Shapes;
    size_t Index = 0;
  };
  struct Written {
    Curve Line;
    std::vector<BoxPoint> Shape;
  };
  enum class BackwardsCheck { Off, On };

  static Curve MakeCurve(std::vector<BoxPoint> points);
  static Written MakeWritten(std::vector<BoxPoint> points);
  static double AverageDistance(const Curve& written, const Curve& median);
  // The rule for one median without the guard; `average` is the written
  // stroke's mean distance to it.
  StrokeVerdict Compare(const Written& written, const Median& median, double average,
                        double leniency, ModelVisibility model, BackwardsCheck check) const;

  std::vector<Median> m_medians;
};

}  // namespace morvelo
