#pragma once

#include <vector>

#include "core/system/types.h"
#include "core/view/picture_ref.h"

namespace morvelo {

// Halved copies of a picture for showing it below 100 %: level k is
// 1 / 2^k of the picture (ceil of each side halved k times), each of its
// pixels the average of the 2 x 2 pixels of level k - 1 it covers, so every
// picture pixel counts, with its area, at every level. A level whose side
// is odd repeats its last column or row for the average. Level 0 is the
// picture itself, owned by the caller; levels 1 to kLevels are kept here and
// updated from the rectangles of the picture that changed.
class MipmapPyramid {
 public:
  // Levels 1/2 to 1/16: the smallest zoom, 1/16, reads level 4 directly.
  static constexpr int kLevels = 4;

  // Rebuilds every level for `picture` (nothing when it is empty). Throws
  // std::bad_alloc when the memory cannot be had (the pyramid is then
  // empty).
  void Rebuild(const PictureRef& picture);
  // Brings the levels up to date over `changed` (picture pixels) of
  // `picture`, which must have the size the pyramid was built for. The work
  // is proportional to the rectangle.
  void Update(const PictureRef& picture, const Rect& changed);
  void Clear();

  bool Empty() const { return m_levels.empty(); }
  // Level 1..kLevels; the pyramid must not be empty.
  PictureRef Level(int level) const;
  // The picture rectangle `changed` at level `level`: the level pixels that
  // hold any part of it.
  static Rect LevelRect(const Rect& changed, int level);

 private:
  struct Pixels {
    int Width = 0;
    int Height = 0;
    std::vector<Color32> Data;
  };
  std::vector<Pixels> m_levels;  // [0] is level 1
  int m_width = 0;
  int m_height = 0;
};

}  // namespace morvelo
