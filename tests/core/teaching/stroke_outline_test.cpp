/*
 * Tests ParseStrokeOutline, the reader for absolute path strings, and FlattenOutline, which turns
 * a parsed outline into canvas polygons through a CellTransform. The parser is checked on implicit
 * repeated pairs, number forms and the inputs it must refuse. Flattening is checked against a
 * dense sampling of the true curves.
 */
#include "core/teaching/stroke_outline.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/teaching/outline_flattening.h"

namespace morvelo {
namespace {

TEST(StrokeOutlineTest, ReadsEveryCommandAndRepeatedCoordinates) {
  // An extra pair after M is read as an implicit L, and a second pair after L as another L.
  // Commas, explicit signs and exponents are accepted, so +6e1 reads as 60.
  auto outline = ParseStrokeOutline("M 1 2 3,4 Q 5 6 7 8 L 9 -10 11 12 C 1 2 3 4 5.5 +6e1 Z");
  ASSERT_TRUE(outline.ok()) << outline.error().message;
  const PathVerb verbs[] = {PathVerb::Move, PathVerb::Line,  PathVerb::Quad, PathVerb::Line,
                            PathVerb::Line, PathVerb::Cubic, PathVerb::Close};
  ASSERT_EQ(outline->size(), std::size(verbs));
  for (size_t i = 0; i < std::size(verbs); ++i) EXPECT_EQ((*outline)[i].Verb, verbs[i]) << i;
  // Index 1 is the implicit line to (3, 4) that follows the move to (1, 2).
  EXPECT_EQ((*outline)[1].Points[0], (BoxPoint{3, 4}));
  EXPECT_EQ((*outline)[2].Points[1], (BoxPoint{7, 8}));
  EXPECT_EQ((*outline)[3].Points[0], (BoxPoint{9, -10}));
  EXPECT_EQ((*outline)[5].Points[2], (BoxPoint{5.5, 60}));
}

TEST(StrokeOutlineTest, RefusesWhatIsNotAnAbsoluteOutline) {
  // Refused inputs: no leading M, relative or arc commands, too few coordinates, a bare pair, a
  // non-number, a lone Z, and the out-of-range 1e9 and NaN.
  for (const char* bad : {"L 1 2", "M 1 2 l 3 4", "M 1 2 A 1 1 0 0 1 3 4", "M 1", "M 1 2 Q 3 4",
                          "5 6", "M 1 x", "Z", "M 1 2 L 1e9 3", "M 1 2 L nan 3"}) {
    EXPECT_FALSE(ParseStrokeOutline(bad).ok()) << bad;
  }
  // An empty string parses to an empty outline.
  EXPECT_TRUE(ParseStrokeOutline("").ok());
}

TEST(StrokeOutlineTest, FlattenedCurvesStayWithinTheToleranceOfTheCurve) {
  // A quadratic arch and a cubic S in a 300 px cell.
  auto outline = ParseStrokeOutline("M 100 100 Q 500 900 900 100 C 900 -100 100 500 100 100 Z");
  ASSERT_TRUE(outline.ok());
  const CellTransform cell(10, 20, 300);
  const double tolerance = 0.1;
  std::vector<PolygonContour> contours;
  // The single closed subpath gives one contour, which starts at the move point mapped into the
  // cell.
  FlattenOutline(*outline, cell, tolerance, contours);
  ASSERT_EQ(contours.size(), 1u);
  const PolygonContour& contour = contours[0];
  EXPECT_GT(contour.size(), 10u);
  EXPECT_EQ(contour.front(), cell.ToCanvas({100, 100}));

  // Each flattened point lies on the curve; each chord's midpoint lies
  // within the tolerance of it (checked against a dense sampling).
  std::vector<FloatPoint> dense;
  const FloatPoint q0 = cell.ToCanvas({100, 100}), q1 = cell.ToCanvas({500, 900}),
                   q2 = cell.ToCanvas({900, 100});
  const FloatPoint c1 = cell.ToCanvas({900, -100}), c2 = cell.ToCanvas({100, 500});
  // Each curve gets 20001 samples. The quadratic runs from q0 to q2 with control q1, and the cubic
  // runs from q2 back to q0 with controls c1 and c2, which closes the shape.
  for (int i = 0; i <= 20000; ++i) {
    const double t = i / 20000.0, u = 1 - t;
    dense.push_back({u * u * q0.X + 2 * u * t * q1.X + t * t * q2.X,
                     u * u * q0.Y + 2 * u * t * q1.Y + t * t * q2.Y});
    dense.push_back(
        {u * u * u * q2.X + 3 * u * u * t * c1.X + 3 * u * t * t * c2.X + t * t * t * q0.X,
         u * u * u * q2.Y + 3 * u * u * t * c1.Y + 3 * u * t * t * c2.Y + t * t * t * q0.Y});
  }
  const auto nearest = [&](FloatPoint p) {
    double best = 1e9;
    for (const FloatPoint& d : dense) best = std::min(best, std::hypot(p.X - d.X, p.Y - d.Y));
    return best;
  };
  for (size_t i = 0; i + 1 < contour.size(); ++i) {
    const FloatPoint mid{(contour[i].X + contour[i + 1].X) / 2,
                         (contour[i].Y + contour[i + 1].Y) / 2};
    // Vertices must lie on the curve within 0.02, the slack of the sampling itself. Chord
    // midpoints may stray by the tolerance plus that slack.
    EXPECT_LT(nearest(contour[i]), 0.02) << i;
    EXPECT_LT(nearest(mid), tolerance + 0.02) << i;
  }
}

}  // namespace
}  // namespace morvelo
