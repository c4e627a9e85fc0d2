/*
 * Scales a bitmap down with a box filter in two fixed-point passes. For each axis, MakeTaps lists
 * the source pixels that each target pixel covers, with weights that add up to kWeightOne. Scale
 * first blends each needed source row across into m_across, then adds those rows down into m_sum.
 * It divides by the product of the two weight sums once, at the end. Each call refills both
 * buffers, so one scaler serves every frame of a fixed size.
 */
#include "core/export/box_scaler.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

namespace morvelo {
namespace {

// Weights of one axis are 11-bit fractions: two passes multiply to 2^22,
// and 2^22 x 255 stays inside 32 bits.
constexpr int kWeightBits = 11;
constexpr uint32_t kWeightOne = 1u << kWeightBits;

}  // namespace

// Never scales up. For 1600x900 with a limit of 800 the scale is 0.5, giving 800x450. Each side
// stays at least 1.
ScaledSize FitToLongestSide(int width, int height, int max_side) {
  const int longest = std::max(width, height);
  if (longest <= max_side) return ScaledSize{width, height};
  const double scale = double(max_side) / longest;
  return ScaledSize{std::max(1, int(std::lround(width * scale))),
                    std::max(1, int(std::lround(height * scale)))};
}

// Target pixel i covers source span [i*ratio, (i+1)*ratio). Each overlapped source pixel is
// weighted by the share of the span it covers. For a source of 3 and a target of 2 the ratio is
// 1.5: pixel 0 takes source 0 at 1365 and source 1 at 683, which adds up to 2048.
BoxScaler::Taps BoxScaler::MakeTaps(int source, int target) {
  Taps taps;
  const double ratio = double(source) / target;  // source pixels per target pixel
  for (int i = 0; i < target; ++i) {
    const double start = i * ratio;
    const double end = std::min(double(source), (i + 1) * ratio);
    const int first = int(std::floor(start));
    // Clamped so that rounding never reaches past the last source pixel.
    const int last = std::min(source - 1, int(std::ceil(end)) - 1);
    taps.First.push_back(first);
    taps.Count.push_back(last - first + 1);
    taps.Offset.push_back(int(taps.Weights.size()));
    uint32_t sum = 0;
    size_t heaviest = taps.Weights.size();
    for (int s = first; s <= last; ++s) {
      const double cover = std::min(end, s + 1.0) - std::max(start, double(s));
      const auto w = uint16_t(std::lround(cover / ratio * kWeightOne));
      if (taps.Weights.size() == heaviest || w > taps.Weights[heaviest])
        heaviest = taps.Weights.size();
      taps.Weights.push_back(w);
      sum += w;
    }
    // Rounding leaves the sum a little off one; the heaviest tap takes the
    // difference, so a uniform area keeps its colour exactly.
    taps.Weights[heaviest] = uint16_t(int(taps.Weights[heaviest]) + int(kWeightOne) - int(sum));
  }
  return taps;
}

BoxScaler::BoxScaler(int source_width, int source_height, int target_width, int target_height)
    : m_source_width(source_width),
      m_source_height(source_height),
      m_target_width(target_width),
      m_target_height(target_height),
      m_columns(MakeTaps(source_width, target_width)),
      m_rows(MakeTaps(source_height, target_height)) {
  // Only sizes that stay the same or shrink are supported. Each target pixel spans a ratio of at
  // least 1.
  assert(target_width <= source_width && target_height <= source_height);
}

// Leaves unnormalised weighted sums for each channel, up to kWeightOne x 255 each. Each weighted
// sum is divided down only once, after the vertical pass.
void BoxScaler::ScaleAcross(const Bitmap32& source, int y) {
  const auto* in = reinterpret_cast<const uint8_t*>(source.ScanLine(y));
  uint32_t* out = m_across.data();
  for (int x = 0; x < m_target_width; ++x) {
    const uint16_t* w = m_columns.Weights.data() + m_columns.Offset[x];
    const uint8_t* p = in + size_t(m_columns.First[x]) * 4;
    uint32_t b = 0, g = 0, r = 0, a = 0;
    for (int k = 0; k < m_columns.Count[x]; ++k, p += 4) {
      b += w[k] * p[0];
      g += w[k] * p[1];
      r += w[k] * p[2];
      a += w[k] * p[3];
    }
    out[4 * x] = b;
    out[4 * x + 1] = g;
    out[4 * x + 2] = r;
    out[4 * x + 3] = a;
  }
}

void BoxScaler::Scale(const Bitmap32& source, Bitmap32& target) {
  assert(source.Width() == m_source_width && source.Height() == m_source_height);
  target.SetDimensions(m_target_width, m_target_height);
  if (m_target_width == m_source_width && m_target_height == m_source_height) {
    // With equal sizes the weights would all be kWeightOne, so a plain copy gives the same pixels.
    std::memcpy(target.Bits(), source.Bits(), size_t(m_source_width) * m_source_height * 4);
    return;
  }
  const size_t row_values = size_t(m_target_width) * 4;
  m_across.resize(row_values);
  m_sum.resize(row_values);
  // A source row on the boundary of two target rows is the last tap of one
  // and the first of the next: it is scaled across once.
  int across_row = -1;
  // Half of the 2^22 divisor, so the final shift rounds to nearest and does not truncate.
  constexpr uint32_t kHalf = 1u << (2 * kWeightBits - 1);
  for (int y = 0; y < m_target_height; ++y) {
    // Cleared for each target row, because m_sum adds the weighted source rows.
    std::fill(m_sum.begin(), m_sum.end(), 0u);
    const uint16_t* w = m_rows.Weights.data() + m_rows.Offset[y];
    for (int k = 0; k < m_rows.Count[y]; ++k) {
      const int row = m_rows.First[y] + k;
      // Rows are visited in rising order, so a boundary row shared by two target rows is scaled
      // across only once.
      if (row != across_row) {
        ScaleAcross(source, row);
        across_row = row;
      }
      for (size_t i = 0; i < row_values; ++i) m_sum[i] += w[k] * m_across[i];
    }
    auto* out = reinterpret_cast<uint8_t*>(target.ScanLine(y));
    for (size_t i = 0; i < row_values; ++i)
      out[i] = uint8_t((m_sum[i] + kHalf) >> (2 * kWeightBits));
  }
  // Signals that the target's pixels have changed.
  target.NotifyChanged();
}

}  // namespace morvelo
