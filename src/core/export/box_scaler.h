#pragma once

#include <cstdint>
#include <vector>

#include "core/raster/bitmap32.h"

namespace morvelo {

// The size of a picture of `width` x `height` fitted into `max_side`: both
// sides scaled by the same factor so the longer one is max_side (rounded,
// at least 1); a picture that already fits keeps its size. Pictures are only
// ever made smaller.
struct ScaledSize {
  int Width = 0;
  int Height = 0;
};
ScaledSize FitToLongestSide(int width, int height, int max_side);

// Shrinks pictures of one size to another with a box filter: every target
// pixel is the area-weighted mean of the source pixels its footprint covers,
// each of blue, green, red and alpha on its own. A uniform area keeps its
// exact colour. The weights are computed once, so a run of frames of one
// size pays only for the filtering.
class BoxScaler {
 public:
  // `target` no larger than `source` on either side; sides at least 1.
  BoxScaler(int source_width, int source_height, int target_width, int target_height);

  // Writes the scaled `source` (which must have the source size) into
  // `target`, resizing it to the target size. The same size copies.
  void Scale(const Bitmap32& source, Bitmap32& target);

 private:
  // Per target pixel of one axis: the first source pixel and the weights of
  // the source pixels from there, which sum to kWeightOne.
  struct Taps {
    std::vector<int> First;
    std::vector<int> Count;
    std::vector<uint16_t> Weights;  // Count[i] weights for pixel i, concatenated
    std::vector<int> Offset;        // where pixel i's weights start
  };
  static Taps MakeTaps(int source, int target);
  // Row `y` of `source` scaled across into m_across (11 fraction bits).
  void ScaleAcross(const Bitmap32& source, int y);

  int m_source_width, m_source_height, m_target_width, m_target_height;
  Taps m_columns, m_rows;
  std::vector<uint32_t> m_across;  // one source row scaled across, 4 channels a pixel
  std::vector<uint32_t> m_sum;     // one target row being summed
};

}  // namespace morvelo
