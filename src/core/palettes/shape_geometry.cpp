/*
 * Builds the outline of each library shape inside a width-by-height box. MakeShapeFrame insets the
 * box by half the pen and, for the square-sided kinds, centres a square in it. MakeShapeFigure
 * turns that frame into the parts that are drawn plus what the gradient fills. GradientArea
 * prefers Silhouette, then ClipParts, then Parts, and combines their regions in order with ClipOp.
 * Every fraction of the frame is an integer division rounded down, so small frames can collapse
 * edges onto each other.
 */
#include "core/palettes/shape_geometry.h"

#include <algorithm>
#include <initializer_list>

#include "core/palettes/shape_kinds.h"

namespace morvelo {

ShapeFrame MakeShapeFrame(int kind, int width, int height, int pen_width) {
  ShapeFrame f;
  // The outline sits half a pen inside the box, and width and height shrink by pen − 1. For
  // example, pen 5 on a 100×60 box gives L = T = 2, W = 96, H = 56, while pen 0 keeps the full
  // box.
  f.L = f.T = pen_width / 2;
  f.W = pen_width == 0 ? width : width - pen_width + 1;
  f.H = pen_width == 0 ? height : height - pen_width + 1;
  const auto shape = LibraryShapeKind(kind);
  // These kinds take the largest centred square. In the example above the side is 56 and L = 2 +
  // (96 − 56) / 2 = 22, while T stays 2.
  if (shape == LibraryShapeKind::Square || shape == LibraryShapeKind::RoundSquare ||
      shape == LibraryShapeKind::Circle) {
    const int side = std::min(f.W, f.H);
    f.L += (f.W - side) / 2;
    f.T += (f.H - side) / 2;
    f.W = f.H = side;
  }
  return f;
}

Region ShapePart::Area() const {
  // Each part type maps to one region constructor. Polygons fill by winding, so self-overlapping
  // outlines are filled wholly, and a round rect uses Corner for both radii.
  switch (Kind) {
    case Type::Polygon:
      return Region::FromPolygon(Points, FillRule::Winding);
    case Type::Rectangle:
      return Region::FromRect(Box);
    case Type::Ellipse:
      return Region::FromEllipse(Box);
    case Type::RoundRect:
      return Region::FromRoundRect(Box, Corner, Corner);
    case Type::Pie:
      return Region::FromPie(Box, Start, End);
  }
  // A type value outside the enumerators gives an empty region.
  return Region();
}

Region ShapeFigure::GradientArea() const {
  if (!Silhouette.empty()) return Region::FromPolygon(Silhouette, FillRule::Winding);
  // ClipParts, when present, stand in for the drawn parts. The bowls use this so their gradient is
  // not the pie itself.
  const std::vector<ShapePart>& parts = ClipParts.empty() ? Parts : ClipParts;
  Region area;
  // The first region seeds the area and each later one is combined into it with ClipOp. With Xor,
  // each inner part punches a hole. With one part ClipOp is never used, and with no parts the area
  // is empty.
  for (size_t i = 0; i < parts.size(); ++i)
    area = i == 0 ? parts[i].Area() : Region::Combine(area, parts[i].Area(), ClipOp);
  return area;
}

namespace {

ShapePart Poly(std::initializer_list<Point> points) {
  ShapePart part;
  part.Kind = ShapePart::Type::Polygon;
  part.Points = points;
  return part;
}

// The single box kinds pass L + W and T + H as right and bottom. Polygon corners and the boxes of
// multi-part kinds use R and B, one less.
ShapePart Box(ShapePart::Type type, int left, int top, int right, int bottom) {
  ShapePart part;
  part.Kind = type;
  part.Box = Rect{left, top, right, bottom};
  return part;
}

ShapePart RectPart(int left, int top, int right, int bottom) {
  return Box(ShapePart::Type::Rectangle, left, top, right, bottom);
}

ShapePart Ellipse(int left, int top, int right, int bottom) {
  return Box(ShapePart::Type::Ellipse, left, top, right, bottom);
}

}  // namespace

ShapeFigure MakeShapeFigure(int kind, int width, int height, int pen_width) {
  const ShapeFrame frame = MakeShapeFrame(kind, width, height, pen_width);
  const int L = frame.L, T = frame.T, W = frame.W, H = frame.H;
  // These are fractions of the frame, rounded down. With W = 96 they are w2 = 48, w3 = 32, w4 =
  // 24, w8 = 12 and w16 = 6.
  const int w2 = W / 2, w3 = W / 3, w4 = W / 4, w8 = W / 8, w16 = W / 16;
  const int h2 = H / 2, h3 = H / 3, h4 = H / 4, h8 = H / 8, h16 = H / 16;
  // R and B are the last column and row inside the frame. With L = 2 and W = 96, R = 97.
  const int R = L + W - 1, B = T + H - 1;
  const int cx = L + w2, cy = T + h2;
  // S, the smaller side, is used only for the corner radius of the rounded kinds.
  const int S = std::min(W, H);
  using P = Point;

  ShapeFigure f;
  // A kind outside the library returns an empty figure: no parts, and so an empty gradient area.
  if (kind < 0 || kind >= kLibraryShapeCount) return f;
  // A half ellipse: the pie from `start` counter-clockwise to `end`; its
  // gradient fills the ellipse cut by the half of the frame it lies in.
  auto bowl = [&](Point start, Point end, const ShapePart& half) {
    ShapePart pie = Box(ShapePart::Type::Pie, L, T, L + W, T + H);
    pie.Start = start;
    pie.End = end;
    f.Parts = {pie};
    // The pie's own region is never used for the gradient. The ellipse intersected with the half
    // rectangle gives the same half without depending on the pie's edge pixels.
    f.ClipParts = {Ellipse(L, T, L + W, T + H), half};
    f.ClipOp = RegionOp::Intersect;
  };
  // The solids are drawn as one self-overlapping polygon whose inner edges
  // are the visible edges; their gradient fills the outer silhouette.
  auto solid = [&](std::initializer_list<Point> drawn, std::initializer_list<Point> outline) {
    // Silhouette is checked first by GradientArea, so the self-overlapping drawn polygon never
    // decides the fill.
    f.Parts = {Poly(drawn)};
    f.Silhouette = outline;
  };
  // Multi-part kinds: the gradient fills the parts combined by `op`.
  auto parts = [&](std::initializer_list<ShapePart> drawn, RegionOp op) {
    // ClipParts stays empty here, so the gradient combines the drawn parts themselves.
    f.Parts = drawn;
    f.ClipOp = op;
  };

  switch (LibraryShapeKind(kind)) {
    case LibraryShapeKind::Rectangle:
    case LibraryShapeKind::Square:
      // Square shares Rectangle's part because MakeShapeFrame has already made the frame square.
      f.Parts = {RectPart(L, T, L + W, T + H)};
      break;
    case LibraryShapeKind::RoundRect:
    case LibraryShapeKind::RoundSquare: {
      ShapePart part = Box(ShapePart::Type::RoundRect, L, T, L + W, T + H);
      // The corner is a quarter of the smaller side: S = 56 gives 14.
      part.Corner = S / 4;
      f.Parts = {part};
      break;
    }
    case LibraryShapeKind::Ellipse:
    case LibraryShapeKind::Circle:
      f.Parts = {Ellipse(L, T, L + W, T + H)};
      break;
    case LibraryShapeKind::Valve:
      // The path crosses itself: top-left, bottom-right, top-right, bottom-left. This gives two
      // triangles meeting at the centre, on the left and right. ValveUp orders the corners so the
      // triangles sit at top and bottom.
      f.Parts = {Poly({P{L, T}, P{R, B}, P{R, T}, P{L, B}})};
      break;
    case LibraryShapeKind::ValveUp:
      f.Parts = {Poly({P{L, T}, P{R, T}, P{L, B}, P{R, B}})};
      break;
    case LibraryShapeKind::House:
      // This is a pentagon with its apex at top centre and walls from half height down.
      f.Parts = {Poly({P{cx, T}, P{R, cy}, P{R, B}, P{L, B}, P{L, cy}})};
      break;
    case LibraryShapeKind::TriangleRight:
      f.Parts = {Poly({P{L, T}, P{R, cy}, P{L, B}})};
      break;
    case LibraryShapeKind::TriangleUp:
      f.Parts = {Poly({P{cx, T}, P{R, B}, P{L, B}})};
      break;
    case LibraryShapeKind::TriangleLeft:
      f.Parts = {Poly({P{R, T}, P{R, B}, P{L, cy}})};
      break;
    case LibraryShapeKind::TriangleDown:
      f.Parts = {Poly({P{L, T}, P{R, T}, P{cx, B}})};
      break;
    case LibraryShapeKind::ArrowRight:
      // The shaft is 2 · h16 high across the middle, and the head is the last quarter of the width
      // at full height. With H = 56, h16 = 3, so the shaft runs from cy − 3 to cy + 3. The other
      // arrows turn this outline.
      f.Parts = {Poly({P{L, cy - h16}, P{R - w4, cy - h16}, P{R - w4, T}, P{R, cy}, P{R - w4, B},
                       P{R - w4, cy + h16}, P{L, cy + h16}})};
      break;
    case LibraryShapeKind::ArrowUp:
      f.Parts = {Poly({P{cx - w16, B}, P{cx - w16, T + h4}, P{L, T + h4}, P{cx, T}, P{R, T + h4},
                       P{cx + w16, T + h4}, P{cx + w16, B}})};
      break;
    case LibraryShapeKind::ArrowLeft:
      f.Parts = {Poly({P{R, cy - h16}, P{L + w4, cy - h16}, P{L + w4, T}, P{L, cy}, P{L + w4, B},
                       P{L + w4, cy + h16}, P{R, cy + h16}})};
      break;
    case LibraryShapeKind::ArrowDown:
      f.Parts = {Poly({P{cx - w16, T}, P{cx - w16, B - h4}, P{L, B - h4}, P{cx, B}, P{R, B - h4},
                       P{cx + w16, B - h4}, P{cx + w16, T}})};
      break;
    case LibraryShapeKind::Diamond:
      f.Parts = {Poly({P{cx, T}, P{R, cy}, P{cx, B}, P{L, cy}})};
      break;
    case LibraryShapeKind::Octagon:
      // Each corner is cut a third of the frame in, horizontally and vertically.
      f.Parts = {Poly({P{L + w3, T}, P{R - w3, T}, P{R, T + h3}, P{R, B - h3}, P{R - w3, B},
                       P{L + w3, B}, P{L, B - h3}, P{L, T + h3}})};
      break;
    case LibraryShapeKind::Hexagon:
      f.Parts = {
          Poly({P{cx, T}, P{R, T + h4}, P{R, B - h4}, P{cx, B}, P{L, B - h4}, P{L, T + h4}})};
      break;
    case LibraryShapeKind::HexagonFlat:
      f.Parts = {
          Poly({P{L + w4, T}, P{R - w4, T}, P{R, cy}, P{R - w4, B}, P{L + w4, B}, P{L, cy}})};
      break;
    case LibraryShapeKind::UBarUp:
      // This is a U open at the top, with arms a quarter of the width thick and a base a quarter
      // of the height. The next three kinds turn the opening left, down and right.
      f.Parts = {Poly({P{L, T}, P{L, B}, P{R, B}, P{R, T}, P{R - w4, T}, P{R - w4, B - h4},
                       P{L + w4, B - h4}, P{L + w4, T}})};
      break;
    case LibraryShapeKind::UBarLeft:
      f.Parts = {Poly({P{L, T}, P{R, T}, P{R, B}, P{L, B}, P{L, B - h4}, P{R - w4, B - h4},
                       P{R - w4, T + h4}, P{L, T + h4}})};
      break;
    case LibraryShapeKind::UBarDown:
      f.Parts = {Poly({P{L, T}, P{L, B}, P{L + w4, B}, P{L + w4, T + h4}, P{R - w4, T + h4},
                       P{R - w4, B}, P{R, B}, P{R, T}})};
      break;
    case LibraryShapeKind::UBarRight:
      f.Parts = {Poly({P{L, T}, P{L, B}, P{R, B}, P{R, B - h4}, P{L + w4, B - h4},
                       P{L + w4, T + h4}, P{R, T + h4}, P{R, T}})};
      break;
    case LibraryShapeKind::ChairLeft:
      // This is a chair profile: a post a quarter wide on the right reaching the top, a seat from
      // cy down to B − h4, and two legs a quarter wide.
      f.Parts = {Poly({P{R, T}, P{R - w4, T}, P{R - w4, cy}, P{L, cy}, P{L, B}, P{L + w4, B},
                       P{L + w4, B - h4}, P{R - w4, B - h4}, P{R - w4, B}, P{R, B}})};
      break;
    case LibraryShapeKind::ChairRight:
      f.Parts = {Poly({P{L, T}, P{L + w4, T}, P{L + w4, cy}, P{R, cy}, P{R, B}, P{R - w4, B},
                       P{R - w4, B - h4}, P{L + w4, B - h4}, P{L + w4, B}, P{L, B}})};
      break;
    case LibraryShapeKind::BowlLeft:
      // Going counter-clockwise from top centre to bottom centre passes the left side. The other
      // bowls swap or turn these two points, each paired with the matching half rectangle.
      bowl(P{cx, T}, P{cx, T + H}, RectPart(L, T, L + w2, T + H));
      break;
    case LibraryShapeKind::BowlRight:
      bowl(P{cx, T + H}, P{cx, T}, RectPart(L + w2, T, L + W, T + H));
      break;
    case LibraryShapeKind::BowlDown:
      bowl(P{L, cy}, P{L + W, cy}, RectPart(L, T + h2, L + W, T + H));
      break;
    case LibraryShapeKind::BowlUp:
      bowl(P{L + W, cy}, P{L, cy}, RectPart(L, T, L + W, T + h2));
      break;
    case LibraryShapeKind::IBar:
      // This is a capital I: full-width bars h4 high at top and bottom, joined by a stem from L +
      // w4 to R − w4.
      f.Parts = {Poly({P{L, T}, P{R, T}, P{R, T + h4}, P{R - w4, T + h4}, P{R - w4, B - h4},
                       P{R, B - h4}, P{R, B}, P{L, B}, P{L, B - h4}, P{L + w4, B - h4},
                       P{L + w4, T + h4}, P{L, T + h4}})};
      break;
    case LibraryShapeKind::HBar:
      // Two full-height posts a quarter wide are joined by a crossbar from T + h4 to B − h4.
      f.Parts = {Poly({P{L, T}, P{L + w4, T}, P{L + w4, T + h4}, P{R - w4, T + h4}, P{R - w4, T},
                       P{R, T}, P{R, B}, P{R - w4, B}, P{R - w4, B - h4}, P{L + w4, B - h4},
                       P{L + w4, B}, P{L, B}})};
      break;
    case LibraryShapeKind::FourPointStar:
      // The star has its points at the four corners, and each edge is pulled a quarter of the
      // frame in at its middle.
      f.Parts = {Poly({P{L, T}, P{cx, T + h4}, P{R, T}, P{R - w4, cy}, P{R, B}, P{cx, B - h4},
                       P{L, B}, P{L + w4, cy}})};
      break;
    case LibraryShapeKind::Waggle:
      f.Parts = {
          Poly({P{L, T}, P{L + w4, T + h8}, P{cx, T}, P{R - w4, T + h8}, P{R, T}, P{R - w8, T + h4},
                P{R, cy}, P{R - w8, B - h4}, P{R, B}, P{R - w4, B - h8}, P{cx, B},
                P{L + w4, B - h8}, P{L, B}, P{L + w8, B - h4}, P{L, cy}, P{L + w8, T + h4}})};
      break;
    case LibraryShapeKind::CloudLeft:
      // Two ellipses are offset along a diagonal by a quarter of the frame and united. CloudRight
      // mirrors the diagonal.
      parts({Ellipse(L, T, R - w4, B - h4), Ellipse(L + w4, T + h4, R, B)}, RegionOp::Union);
      break;
    case LibraryShapeKind::CloudRight:
      parts({Ellipse(L + w4, T, R, B - h4), Ellipse(L, T + h4, R - w4, B)}, RegionOp::Union);
      break;
    case LibraryShapeKind::DoubleOval:
      parts({Ellipse(L, T, L + w2, B), Ellipse(L + w2, T, R, B)}, RegionOp::Union);
      break;
    case LibraryShapeKind::DoubleOvalVertical:
      parts({Ellipse(L, T, R, T + h2), Ellipse(L, T + h2, R, B)}, RegionOp::Union);
      break;
    case LibraryShapeKind::Torus:
      // The inner ellipse is half the frame. Xor with the outer one leaves a ring, which is also
      // the gradient area.
      parts({Ellipse(L, T, R, B), Ellipse(L + w4, T + h4, R - w4, B - h4)}, RegionOp::Xor);
      break;
    case LibraryShapeKind::Frame:
      // The frame and its narrow form differ only in the inset of the inner rectangle: a quarter
      // versus an eighth.
      parts({RectPart(L, T, R, B), RectPart(L + w4, T + h4, R - w4, B - h4)}, RegionOp::Xor);
      break;
    case LibraryShapeKind::FrameNarrow:
      parts({RectPart(L, T, R, B), RectPart(L + w8, T + h8, R - w8, B - h8)}, RegionOp::Xor);
      break;
    case LibraryShapeKind::LBarUpLeft:
      f.Parts = {Poly({P{L, T}, P{R, T}, P{R, T + h4}, P{L + w4, T + h4}, P{L + w4, B}, P{L, B}})};
      break;
    case LibraryShapeKind::LBarUpRight:
      // The upright is h4 wide, not w4: that is this shape's outline.
      f.Parts = {Poly({P{L, T}, P{R, T}, P{R, B}, P{R - h4, B}, P{R - h4, T + h4}, P{L, T + h4}})};
      break;
    case LibraryShapeKind::LBarLeft:
      f.Parts = {Poly({P{L, T}, P{L, B}, P{R, B}, P{R, B - h4}, P{L + w4, B - h4}, P{L + w4, T}})};
      break;
    case LibraryShapeKind::LBarRight:
      // h4 again, as for LibraryShapeKind::LBarUpRight.
      f.Parts = {Poly({P{R, T}, P{R, B}, P{L, B}, P{L, B - h4}, P{R - h4, B - h4}, P{R - h4, T}})};
      break;
    case LibraryShapeKind::TwoHolesHorizontal:
      // The two holes are side by side and separated by 2 · w8, so they never touch, and
      // sequential Xor cuts each out once.
      parts({Ellipse(L, T, R, B), Ellipse(L + w8, T + h4, L + w2 - w8, B - h4),
             Ellipse(L + w2 + w8, T + h4, R - w8, B - h4)},
            RegionOp::Xor);
      break;
    case LibraryShapeKind::TwoHolesVertical:
      parts({Ellipse(L, T, R, B), Ellipse(L + w4, T + h8, R - w4, T + h2 - h8),
             Ellipse(L + w4, T + h2 + h8, R - w4, B - h8)},
            RegionOp::Xor);
      break;
    case LibraryShapeKind::CubeUpRight:
      // The one drawn path traces the front face, then the side face, then the top face,
      // revisiting (R − w3, T + h3). The silhouette is the hexagon around all three faces.
      solid({P{R - w3, T + h3}, P{L, T + h3}, P{L, B}, P{R - w3, B}, P{R - w3, T + h3}, P{R, T},
             P{R, B - h3}, P{R - w3, B}, P{R - w3, T + h3}, P{L, T + h3}, P{L + w3, T}, P{R, T}},
            {P{L, B}, P{R - w3, B}, P{R, B - h3}, P{R, T}, P{L + w3, T}, P{L, T + h3}});
      break;
    case LibraryShapeKind::CubeUpLeft:
      solid({P{L + w3, T + h3}, P{R, T + h3}, P{R, B}, P{L + w3, B}, P{L + w3, T + h3}, P{L, T},
             P{L, B - h3}, P{L + w3, B}, P{L + w3, T + h3}, P{R, T + h3}, P{R - w3, T}, P{L, T}},
            {P{L, T}, P{L, B - h3}, P{L + w3, B}, P{R, B}, P{R, T + h3}, P{R - w3, T}});
      break;
    case LibraryShapeKind::CubeDownRight:
      solid(
          {P{R - w3, B - h3}, P{L, B - h3}, P{L, T}, P{R - w3, T}, P{R - w3, B - h3}, P{R - w3, T},
           P{R, T + h3}, P{R, B}, P{R - w3, B - h3}, P{L, B - h3}, P{L + w3, B}, P{R, B}},
          {P{L, T}, P{L, B - h3}, P{L + w3, B}, P{R, B}, P{R, T + h3}, P{R - w3, T}});
      break;
    case LibraryShapeKind::CubeDownLeft:
      solid(
          {P{L + w3, B - h3}, P{R, B - h3}, P{R, T}, P{L + w3, T}, P{L + w3, B - h3}, P{L + w3, T},
           P{L, T + h3}, P{L, B}, P{L + w3, B - h3}, P{R, B - h3}, P{R - w3, B}, P{L, B}},
          {P{L, B}, P{R - w3, B}, P{R, B - h3}, P{R, T}, P{L + w3, T}, P{L, T + h3}});
      break;
    case LibraryShapeKind::CubeHalf:
      // This is a flat box: the front face is a third of the height and the top face reaches up to
      // B − 2 · h3. With H = 56 and T = 2, that is row 21, leaving the top of the frame empty.
      solid({P{R - w3, B - h3}, P{L, B - h3}, P{L, B}, P{R - w3, B}, P{R - w3, B - h3},
             P{R, B - 2 * h3}, P{R, B - h3}, P{R - w3, B}, P{R - w3, B - h3}, P{L, B - h3},
             P{L + w3, B - 2 * h3}, P{R, B - 2 * h3}},
            {P{L, B}, P{R - w3, B}, P{R, B - h3}, P{R, B - 2 * h3}, P{L + w3, B - 2 * h3},
             P{L, B - h3}});
      break;
    case LibraryShapeKind::RoofRight:
      // The roofs and the pyramid use the same drawn path plus silhouette pattern as the cubes,
      // with a front face and one side face.
      solid({P{R - w3, B}, P{R - w3, T + h3}, P{L, B}, P{R - w3, B}, P{R, B - h3}, P{R, T},
             P{R - w3, T + h3}},
            {P{L, B}, P{R - w3, B}, P{R, B - h3}, P{R, T}, P{R - w3, T + h3}});
      break;
    case LibraryShapeKind::RoofLeft:
      solid({P{L, T + h3}, P{L, B}, P{R - w3, B}, P{L, T + h3}, P{L + w3, T}, P{R, B - h3},
             P{R - w3, B}},
            {P{L, T + h3}, P{L, B}, P{R - w3, B}, P{R, B - h3}, P{L + w3, T}});
      break;
    case LibraryShapeKind::RoofFront:
      solid({P{R - w3, B}, P{R, T}, P{L + w3, T}, P{L, B}, P{R - w3, B}, P{R, B - h3}, P{R, T}},
            {P{L, B}, P{R - w3, B}, P{R, B - h3}, P{R, T}, P{L + w3, T}});
      break;
    case LibraryShapeKind::RoofBack:
      solid(
          {P{R - w3, B}, P{R - w3, T}, P{L, T}, P{L, B}, P{R - w3, B}, P{R, B - h3}, P{R - w3, T}},
          {P{L, B}, P{R - w3, B}, P{R, B - h3}, P{R - w3, T}, P{L, T}});
      break;
    case LibraryShapeKind::Pyramid:
      solid({P{R - w3, B}, P{cx, T}, P{L, B}, P{R - w3, B}, P{R, B - h3}, P{cx, T}},
            {P{L, B}, P{R - w3, B}, P{R, B - h3}, P{cx, T}});
      break;
    case LibraryShapeKind::Moret:
      f.Parts = {Poly({P{L, T}, P{L, T + h4}, P{L + w8, T + h4}, P{L + w8, B - h4}, P{L, B - h4},
                       P{L, B}, P{L + w4, B}, P{L + w4, B - h8}, P{R - w4, B - h8}, P{R - w4, B},
                       P{R, B}, P{R, B - h4}, P{R - w8, B - h4}, P{R - w8, T + h4}, P{R, T + h4},
                       P{R, T}, P{R - w4, T}, P{R - w4, T + h8}, P{L + w4, T + h8}, P{L + w4, T}})};
      break;
    case LibraryShapeKind::ZShape:
      // Bars h4 high at top and bottom are joined by a diagonal band running from the upper right
      // to the lower left.
      f.Parts = {Poly({P{L, T}, P{L, T + h4}, P{R - w3, T + h4}, P{L, B - h4}, P{L, B}, P{R, B},
                       P{R, B - h4}, P{L + w3, B - h4}, P{R, T + h4}, P{R, T}})};
      break;
    case LibraryShapeKind::NShape:
      f.Parts = {Poly({P{L, T}, P{L, B}, P{L + w4, B}, P{L + w4, T + h3}, P{R - w4, B}, P{R, B},
                       P{R, T}, P{R - w4, T}, P{R - w4, B - h3}, P{L + w4, T}})};
      break;
    case LibraryShapeKind::Matta:
      // This is an X: four wedges a quarter wide at the corners, each pinched to the single point
      // (cx, cy), which the path visits four times.
      f.Parts = {Poly({P{L, T}, P{L, T + h4}, P{cx, cy}, P{L, B - h4}, P{L, B}, P{L + w4, B},
                       P{cx, cy}, P{R - w4, B}, P{R, B}, P{R, B - h4}, P{cx, cy}, P{R, T + h4},
                       P{R, T}, P{R - w4, T}, P{cx, cy}, P{L + w4, T}})};
      break;
    // A pistache is an ellipse with one half squared off by a rectangle
    // (cy = T + h2 and cx = L + w2, so drawing and gradient agree).
    case LibraryShapeKind::PistacheTop:
      parts({Ellipse(L, T, R, B), RectPart(L, cy, R, B)}, RegionOp::Union);
      break;
    case LibraryShapeKind::PistacheBottom:
      parts({Ellipse(L, T, R, B), RectPart(L, T, R, cy)}, RegionOp::Union);
      break;
    case LibraryShapeKind::PistacheLeft:
      parts({Ellipse(L, T, R, B), RectPart(cx, T, R, B)}, RegionOp::Union);
      break;
    case LibraryShapeKind::PistacheRight:
      parts({Ellipse(L, T, R, B), RectPart(L, T, cx, B)}, RegionOp::Union);
      break;
    case LibraryShapeKind::OneHole:
      // Xor removes the inner ellipse from the rectangle in the gradient area, leaving a rectangle
      // with an elliptic hole.
      parts({RectPart(L, T, R, B), Ellipse(L + w4, T + h4, R - w4, B - h4)}, RegionOp::Xor);
      break;
    case LibraryShapeKind::OneHoleBig:
      parts({RectPart(L, T, R, B), Ellipse(L + w8, T + h8, R - w8, B - h8)}, RegionOp::Xor);
      break;
    case LibraryShapeKind::Flower:
      // Four petals (left, top, right, bottom), each half the frame long and a third wide, overlap
      // at the centre and are united.
      parts({Ellipse(L, T + h3, L + w2, B - h3), Ellipse(L + w3, T, R - w3, T + h2),
             Ellipse(L + w2, T + h3, R, B - h3), Ellipse(L + w3, T + h2, R - w3, B)},
            RegionOp::Union);
      break;
    // A kind in range without a case keeps the empty figure.
    default:
      break;
  }
  return f;
}

}  // namespace morvelo
