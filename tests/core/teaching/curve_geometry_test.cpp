/*
 * Checks the curve helpers against plain references. FrechetWithin is compared with a full
 * dynamic-program Fréchet distance over random walks. NormalizedShape is checked to drop position
 * and size and to cut a straight stroke into short pieces. ResampleEvenly is traced on a bent
 * polyline. The reference function serves only the first test.
 */
#include "core/teaching/curve_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace morvelo {
namespace {

// The discrete Fréchet distance by the plain dynamic program, the reference
// for the banded decision.
double ReferenceFrechet(const std::vector<BoxPoint>& a, const std::vector<BoxPoint>& b) {
  // d[i][j] is the smallest largest gap over all couplings of a[0..i] with b[0..j].
  // d.back().back() needs both curves non-empty, which the random lengths of 1 to 40 ensure.
  std::vector<std::vector<double>> d(a.size(), std::vector<double>(b.size()));
  for (size_t i = 0; i < a.size(); ++i) {
    for (size_t j = 0; j < b.size(); ++j) {
      const double here = std::hypot(a[i].X - b[j].X, a[i].Y - b[j].Y);
      if (i == 0 && j == 0) {
        d[i][j] = here;
      } else if (i == 0) {
        d[i][j] = std::max(d[i][j - 1], here);
      } else if (j == 0) {
        d[i][j] = std::max(d[i - 1][j], here);
      } else {
        // A coupling reaches (i, j) by advancing a, b or both, so the cell takes the cheapest
        // predecessor and then cannot be less than the gap here.
        d[i][j] = std::max(std::min({d[i - 1][j], d[i][j - 1], d[i - 1][j - 1]}), here);
      }
    }
  }
  return d.back().back();
}

TEST(CurveGeometryTest, FrechetDecisionAgreesWithThePlainDynamicProgram) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> coordinate(-1, 1);
  std::uniform_int_distribution<int> length(1, 40);
  for (int round = 0; round < 300; ++round) {
    std::vector<BoxPoint> a(size_t(length(random))), b(size_t(length(random)));
    // Random walks, so that some pairs are close and some far apart.
    BoxPoint p{};
    for (BoxPoint& q : a) q = p = {p.X + coordinate(random) * 0.2, p.Y + coordinate(random) * 0.2};
    p = {};
    for (BoxPoint& q : b) q = p = {p.X + coordinate(random) * 0.2, p.Y + coordinate(random) * 0.2};
    const double exact = ReferenceFrechet(a, b);
    // The factors straddle 1 closely (0.999 and 1.001), so the decision must be right at the
    // threshold: true exactly when the bound exceeds the exact distance.
    for (double factor : {0.5, 0.9, 0.999, 1.001, 1.1, 2.0}) {
      EXPECT_EQ(FrechetWithin(a, b, exact * factor), factor > 1)
          << "round " << round << " factor " << factor << " distance " << exact;
    }
  }
  // An empty curve is never within a bound, even of a one-point curve with a generous bound of 1.
  EXPECT_FALSE(FrechetWithin({}, std::vector<BoxPoint>{{0, 0}}, 1));
}

TEST(CurveGeometryTest, NormalizedShapeIgnoresPlaceAndSize) {
  const std::vector<BoxPoint> line{{100, 500}, {300, 500}, {900, 500}};
  const auto shape = NormalizedShape(line);
  ASSERT_FALSE(shape.empty());
  // A straight stroke becomes the segment from (-1, 0) to (1, 0), in pieces
  // of at most 0.05.
  EXPECT_NEAR(shape.front().X, -1, 1e-12);
  EXPECT_NEAR(shape.back().X, 1, 1e-12);
  for (size_t i = 1; i < shape.size(); ++i) {
    EXPECT_NEAR(shape[i].Y, 0, 1e-12);
    // Pieces of at most 0.05 along a length of 2 mean at least 40 pieces.
    EXPECT_LE(std::hypot(shape[i].X - shape[i - 1].X, shape[i].Y - shape[i - 1].Y), 0.05 + 1e-12);
  }
  const std::vector<BoxPoint> smaller{{10, 20}, {40, 20}};
  const auto same = NormalizedShape(smaller);
  // A far shorter line in another place gives the same count and the same X values, so the result
  // depends on neither offset nor length.
  ASSERT_EQ(same.size(), shape.size());
  for (size_t i = 0; i < shape.size(); ++i) EXPECT_NEAR(same[i].X, shape[i].X, 1e-9);

  // A closed loop whose ends sit on its centre has no shape to compare.
  EXPECT_TRUE(NormalizedShape(std::vector<BoxPoint>{{0, 0}, {0, 0}}).empty());
}

TEST(CurveGeometryTest, ResamplesEvenlyAlongTheLength) {
  const std::vector<BoxPoint> bent{{0, 0}, {10, 0}, {10, 30}};
  const auto points = ResampleEvenly(bent, 5);
  // The total length of 40 splits into 4 steps of 10. The second point lands on the corner (10,
  // 0), and the rest climb the second leg by 10 each.
  const std::vector<BoxPoint> expected{{0, 0}, {10, 0}, {10, 10}, {10, 20}, {10, 30}};
  ASSERT_EQ(points.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(points[i].X, expected[i].X, 1e-9) << i;
    EXPECT_NEAR(points[i].Y, expected[i].Y, 1e-9) << i;
  }
}

}  // namespace
}  // namespace morvelo
