#include "core/view/viewport_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace morvelo {
namespace {

constexpr Color32 kOutside = 0xFF404040u;

// A picture the test owns, shown through a PictureRef.
struct Picture {
  int width, height;
  std::vector<Color32> pixels;
  Picture(int w, int h, Color32 fill = 0xFFFFFFFFu)
      : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
  PictureRef Ref() const { return PictureRef{pixels.data(), width, height, width}; }
  Color32& At(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  void Noise(uint32_t seed) {
    std::mt19937 random(seed);
    for (Color32& p : pixels) p = Color32(random()) | 0xFF000000u;
  }
};

struct Viewport {
  ViewportRenderer renderer;
  Viewport(const Picture& picture, int width, int height, const ViewTransform& transform) {
    EXPECT_TRUE(renderer.SetPicture(picture.Ref()).ok());
    EXPECT_TRUE(renderer.SetViewportSize(width, height).ok());
    renderer.SetOutsideColor(kOutside);
    renderer.SetTransform(transform);
    renderer.Update();
  }
  Color32 At(int x, int y) const {
    return renderer.Pixels()[size_t(y) * size_t(renderer.Width()) + size_t(x)];
  }
  std::vector<Color32> All() const {
    return std::vector<Color32>(renderer.Pixels(),
                                renderer.Pixels() + size_t(renderer.Width()) * renderer.Height());
  }
};

int Channel(Color32 c, int shift) { return int((c >> shift) & 0xFF); }

// At 100 % and above each viewport pixel shows exactly the picture pixel
// the transform names for it, so a stroke lands under the pointer.
TEST(ViewportRenderer, ZoomedInEveryPixelIsThePictureUnderItsCentre) {
  Picture picture(97, 61);
  for (size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = 0xFF000000u | Color32(i);
  for (double zoom : {1.0, 1.5, 2.0, 3.0, 4.0, 8.0, 32.0}) {
    for (Point scroll : {Point{0, 0}, Point{-13, -7}, Point{25, 40}}) {
      const ViewTransform transform(zoom, scroll);
      Viewport view(picture, 120, 90, transform);
      for (int y = 0; y < 90; ++y) {
        for (int x = 0; x < 120; ++x) {
          const Point p = transform.CanvasPixelAt({x, y});
          const bool inside = p.X >= 0 && p.Y >= 0 && p.X < 97 && p.Y < 61;
          ASSERT_EQ(view.At(x, y), inside ? picture.At(p.X, p.Y) : kOutside)
              << "zoom " << zoom << " at " << x << ", " << y;
        }
      }
    }
  }
}

// At 1/2, 1/4 and 1/16 a viewport pixel is the average of the block of
// picture pixels it covers (within the rounding of one step per level).
TEST(ViewportRenderer, HalvedZoomsShowBlockAverages) {
  Picture picture(256, 200);  // 200 is no multiple of 16: the last blocks are partial
  picture.Noise(4);
  for (int level : {1, 2, 4}) {
    const int block = 1 << level;
    const ViewTransform transform(1.0 / block, {0, 0});
    const int rows = (200 + block - 1) / block;
    Viewport view(picture, 256 / block, rows, transform);
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < 256 / block; ++x) {
        for (int shift : {0, 8, 16}) {
          double sum = 0;
          int count = 0;
          for (int j = y * block; j < std::min((y + 1) * block, 200); ++j) {
            for (int i = x * block; i < (x + 1) * block; ++i) {
              sum += Channel(picture.At(i, j), shift);
              ++count;
            }
          }
          // A partial block repeats its last rows at each halving, so the
          // rows nearest the edge weigh more there; only full blocks are
          // held to the exact mean.
          if (count < block * block) continue;
          ASSERT_NEAR(Channel(view.At(x, y), shift), sum / count, level)
              << "level " << level << " at " << x << ", " << y;
        }
      }
    }
  }
}

// Between the halved zooms each viewport pixel is the area average of the
// finer level's pixels it covers, computed here plainly in doubles: the
// vector code and its weights in 1/256 against the rule itself.
TEST(ViewportRenderer, FilteredZoomsAreAreaAveragesOfTheFinerLevel) {
  Picture picture(301, 203);
  picture.Noise(6);
  MipmapPyramid pyramid;
  pyramid.Rebuild(picture.Ref());
  for (double zoom : {0.3, 0.7, 0.09, 0.55}) {
    const int level = zoom > 0.5 ? 0 : zoom > 0.25 ? 1 : 3;
    const PictureRef source = level == 0 ? picture.Ref() : pyramid.Level(level);
    const double scale = double(1 << level);
    for (Point scroll : {Point{0, 0}, Point{-7, 11}}) {
      const ViewTransform transform(zoom, scroll);
      Viewport view(picture, 90, 70, transform);
      for (int y = 0; y < 70; ++y) {
        for (int x = 0; x < 90; ++x) {
          const Point centre = transform.CanvasPixelAt({x, y});
          if (centre.X < 0 || centre.Y < 0 || centre.X >= 301 || centre.Y >= 203) continue;
          // The covered area in level pixels, cut to the picture.
          const double x0 = std::max((x + scroll.X) / zoom / scale, 0.0);
          const double x1 = std::min((x + 1 + scroll.X) / zoom / scale, 301 / scale);
          const double y0 = std::max((y + scroll.Y) / zoom / scale, 0.0);
          const double y1 = std::min((y + 1 + scroll.Y) / zoom / scale, 203 / scale);
          for (int shift : {0, 8, 16, 24}) {
            double sum = 0;
            for (int j = int(y0); j < y1; ++j) {
              for (int i = int(x0); i < x1; ++i) {
                const double area = (std::min(x1, i + 1.0) - std::max(x0, double(i))) *
                                    (std::min(y1, j + 1.0) - std::max(y0, double(j)));
                const int si = std::min(i, source.Width - 1), sj = std::min(j, source.Height - 1);
                sum += area * Channel(source.Row(sj)[si], shift);
              }
            }
            const double expected = sum / ((x1 - x0) * (y1 - y0));
            // Weights in 1/256 and a rounding after each direction.
            ASSERT_NEAR(Channel(view.At(x, y), shift), expected, 1.6)
                << "zoom " << zoom << " at " << x << ", " << y;
          }
        }
      }
    }
  }
}

// A one-pixel line, wherever it falls between viewport pixels, keeps its
// ink: the darkness summed across it is the line's share of the zoom, and
// the line stays visible, at exact levels and between them, across and
// down.
TEST(ViewportRenderer, OnePixelLineNeitherVanishesNorFlickersBelow100) {
  for (bool vertical : {true, false}) {
    for (double zoom : {0.25, 0.3, 0.7, 0.5, 1.0 / 16}) {
      for (int phase = 0; phase < 16; ++phase) {
        Picture picture(512, 512);
        const int at = 200 + phase;
        for (int i = 0; i < 512; ++i) {
          (vertical ? picture.At(at, i) : picture.At(i, at)) = 0xFF000000u;
        }
        const ViewTransform transform(zoom, {0, 0});
        Viewport view(picture, 160, 160, transform);
        // Across the line, over the viewport pixels that show the picture.
        int darkness = 0;
        int darkest = 0;
        for (int i = 0; i < 160 && transform.CanvasPixelAt({i, i}).X < 512; ++i) {
          const Color32 c = vertical ? view.At(i, 20) : view.At(20, i);
          const int d = 255 - Channel(c, 16);
          darkness += d;
          darkest = std::max(darkest, d);
        }
        const std::string where = (vertical ? "column " : "row ") + std::to_string(at) +
                                  " at zoom " + std::to_string(zoom);
        EXPECT_NEAR(darkness, 255 * zoom, 3) << where;
        EXPECT_GE(darkest, int(255 * zoom / 2)) << where;
      }
    }
  }
}

// Drawing only what changed gives the same pixels as drawing everything:
// after a change of the picture, and after a scroll, at every kind of zoom.
TEST(ViewportRenderer, PartialRedrawsMatchAFullDraw) {
  for (double zoom : {0.3, 0.25, 1.0, 2.5}) {
    SCOPED_TRACE("zoom " + std::to_string(zoom));
    Picture picture(300, 200);
    picture.Noise(8);
    ViewTransform transform(zoom, {-10, 5});
    Viewport view(picture, 150, 110, transform);

    const Rect changed{37, 41, 58, 47};
    for (int y = changed.Top; y < changed.Bottom; ++y) {
      for (int x = changed.Left; x < changed.Right; ++x) picture.At(x, y) = 0xFF000000u;
    }
    view.renderer.PictureChanged(changed);
    int64_t drawn_area = 0;
    for (const Rect& r : view.renderer.Update()) drawn_area += int64_t(r.Width()) * r.Height();
    EXPECT_LT(drawn_area, 150 * 110 / 4);
    EXPECT_EQ(view.All(), Viewport(picture, 150, 110, transform).All());

    transform.SetScroll({transform.Scroll().X + 17, transform.Scroll().Y - 9});
    view.renderer.SetTransform(transform);
    drawn_area = 0;
    for (const Rect& r : view.renderer.Update()) drawn_area += int64_t(r.Width()) * r.Height();
    EXPECT_LE(drawn_area, 17 * 110 + 9 * 150);
    EXPECT_EQ(view.All(), Viewport(picture, 150, 110, transform).All());

    EXPECT_TRUE(view.renderer.Update().empty());
  }
}

}  // namespace
}  // namespace morvelo
