#include "core/palettes/shape_geometry.h"

#include <algorithm>
#include <initializer_list>

#include "core/palettes/shape_kinds.h"

namespace morvelo {

ShapeFrame MakeShapeFrame(int kind, int width, int height, int pen_width) {
  ShapeFrame f;
  f.L = f.T = pen_width / 2;
  f.W = pen_width == 0 ? width : width - pen_width + 1;
  f.H = pen_width == 0 ? height : height - pen_width + 1;
  if (kind == jstSquare || kind == jstRoundSquare || kind == jstCircle) {
    const int side = std::min(f.W, f.H);
    f.L += (f.W - side) / 2;
    f.T += (f.H - side) / 2;
    f.W = f.H = side;
  }
  return f;
}

TRegion ShapePart::Area() const {
  switch (Kind) {
    case Type::Polygon:
      return TRegion::FromPolygon(Points, TFillRule::Winding);
    case Type::Rectangle:
      return TRegion::FromRect(Box);
    case Type::Ellipse:
      return TRegion::FromEllipse(Box);
    case Type::RoundRect:
      return TRegion::FromRoundRect(Box, Corner, Corner);
    case Type::Pie:
      return TRegion::FromPie(Box, Start, End);
  }
  return TRegion();
}

TRegion ShapeFigure::GradientArea() const {
  if (!Silhouette.empty()) return TRegion::FromPolygon(Silhouette, TFillRule::Winding);
  const std::vector<ShapePart>& parts = ClipParts.empty() ? Parts : ClipParts;
  TRegion area;
  for (size_t i = 0; i < parts.size(); ++i)
    area = i == 0 ? parts[i].Area() : TRegion::Combine(area, parts[i].Area(), ClipOp);
  return area;
}

namespace {

ShapePart Poly(std::initializer_list<TPoint> points) {
  ShapePart part;
  part.Kind = ShapePart::Type::Polygon;
  part.Points = points;
  return part;
}

ShapePart Box(ShapePart::Type type, int left, int top, int right, int bottom) {
  ShapePart part;
  part.Kind = type;
  part.Box = TRect{left, top, right, bottom};
  return part;
}

ShapePart Rect(int left, int top, int right, int bottom) {
  return Box(ShapePart::Type::Rectangle, left, top, right, bottom);
}

ShapePart Ellipse(int left, int top, int right, int bottom) {
  return Box(ShapePart::Type::Ellipse, left, top, right, bottom);
}

}  // namespace

ShapeFigure MakeShapeFigure(int kind, int width, int height, int pen_width) {
  const ShapeFrame frame = MakeShapeFrame(kind, width, height, pen_width);
  const int L = frame.L, T = frame.T, W = frame.W, H = frame.H;
  const int w2 = W / 2, w3 = W / 3, w4 = W / 4, w8 = W / 8, w16 = W / 16;
  const int h2 = H / 2, h3 = H / 3, h4 = H / 4, h8 = H / 8, h16 = H / 16;
  const int R = L + W - 1, B = T + H - 1;
  const int cx = L + w2, cy = T + h2;
  const int S = std::min(W, H);
  using P = TPoint;

  ShapeFigure f;
  // A half ellipse: the pie from `start` counter-clockwise to `end`; its
  // gradient fills the ellipse cut by the half of the frame it lies in.
  auto bowl = [&](TPoint start, TPoint end, const ShapePart& half) {
    ShapePart pie = Box(ShapePart::Type::Pie, L, T, L + W, T + H);
    pie.Start = start;
    pie.End = end;
    f.Parts = {pie};
    f.ClipParts = {Ellipse(L, T, L + W, T + H), half};
    f.ClipOp = TRegionOp::Intersect;
  };
  // The solids are drawn as one self-overlapping polygon whose inner edges
  // are the visible edges; their gradient fills the outer silhouette.
  auto solid = [&](std::initializer_list<TPoint> drawn, std::initializer_list<TPoint> outline) {
    f.Parts = {Poly(drawn)};
    f.Silhouette = outline;
  };
  // Multi-part kinds: the gradient fills the parts combined by `op`.
  auto parts = [&](std::initializer_list<ShapePart> drawn, TRegionOp op) {
    f.Parts = drawn;
    f.ClipOp = op;
  };

  switch (kind) {
    case jstRectangle:
    case jstSquare:
      f.Parts = {Rect(L, T, L + W, T + H)};
      break;
    case jstRoundRect:
    case jstRoundSquare: {
      ShapePart part = Box(ShapePart::Type::RoundRect, L, T, L + W, T + H);
      part.Corner = S / 4;
      f.Parts = {part};
      break;
    }
    case jstEllipse:
    case jstCircle:
      f.Parts = {Ellipse(L, T, L + W, T + H)};
      break;
    case jstValve:
      f.Parts = {Poly({P{L, T}, P{R, B}, P{R, T}, P{L, B}})};
      break;
    case jstValveUp:
      f.Parts = {Poly({P{L, T}, P{R, T}, P{L, B}, P{R, B}})};
      break;
    case jstHouse:
      f.Parts = {Poly({P{cx, T}, P{R, cy}, P{R, B}, P{L, B}, P{L, cy}})};
      break;
    case jstTriangleRight:
      f.Parts = {Poly({P{L, T}, P{R, cy}, P{L, B}})};
      break;
    case jstTriangleUp:
      f.Parts = {Poly({P{cx, T}, P{R, B}, P{L, B}})};
      break;
    case jstTriangleLeft:
      f.Parts = {Poly({P{R, T}, P{R, B}, P{L, cy}})};
      break;
    case jstTriangleDown:
      f.Parts = {Poly({P{L, T}, P{R, T}, P{cx, B}})};
      break;
    case jstArrowRight:
      f.Parts = {Poly({P{L, cy - h16}, P{R - w4, cy - h16}, P{R - w4, T}, P{R, cy}, P{R - w4, B},
                       P{R - w4, cy + h16}, P{L, cy + h16}})};
      break;
    case jstArrowUp:
      f.Parts = {Poly({P{cx - w16, B}, P{cx - w16, T + h4}, P{L, T + h4}, P{cx, T}, P{R, T + h4},
                       P{cx + w16, T + h4}, P{cx + w16, B}})};
      break;
    case jstArrowLeft:
      f.Parts = {Poly({P{R, cy - h16}, P{L + w4, cy - h16}, P{L + w4, T}, P{L, cy}, P{L + w4, B},
                       P{L + w4, cy + h16}, P{R, cy + h16}})};
      break;
    case jstArrowDown:
      f.Parts = {Poly({P{cx - w16, T}, P{cx - w16, B - h4}, P{L, B - h4}, P{cx, B}, P{R, B - h4},
                       P{cx + w16, B - h4}, P{cx + w16, T}})};
      break;
    case jstDiamond:
      f.Parts = {Poly({P{cx, T}, P{R, cy}, P{cx, B}, P{L, cy}})};
      break;
    case jstOctagon:
      f.Parts = {Poly({P{L + w3, T}, P{R - w3, T}, P{R, T + h3}, P{R, B - h3}, P{R - w3, B},
                       P{L + w3, B}, P{L, B - h3}, P{L, T + h3}})};
      break;
    case jstHexagon:
      f.Parts = {
          Poly({P{cx, T}, P{R, T + h4}, P{R, B - h4}, P{cx, B}, P{L, B - h4}, P{L, T + h4}})};
      break;
    case jstHexagonFlat:
      f.Parts = {
          Poly({P{L + w4, T}, P{R - w4, T}, P{R, cy}, P{R - w4, B}, P{L + w4, B}, P{L, cy}})};
      break;
    case jstUBarUp:
      f.Parts = {Poly({P{L, T}, P{L, B}, P{R, B}, P{R, T}, P{R - w4, T}, P{R - w4, B - h4},
                       P{L + w4, B - h4}, P{L + w4, T}})};
      break;
    case jstUBarLeft:
      f.Parts = {Poly({P{L, T}, P{R, T}, P{R, B}, P{L, B}, P{L, B - h4}, P{R - w4, B - h4},
                       P{R - w4, T + h4}, P{L, T + h4}})};
      break;
    case jstUBarDown:
      f.Parts = {Poly({P{L, T}, P{L, B}, P{L + w4, B}, P{L + w4, T + h4}, P{R - w4, T + h4},
                       P{R - w4, B}, P{R, B}, P{R, T}})};
      break;
    case jstUBarRight:
      f.Parts = {Poly({P{L, T}, P{L, B}, P{R, B}, P{R, B - h4}, P{L + w4, B - h4},
                       P{L + w4, T + h4}, P{R, T + h4}, P{R, T}})};
      break;
    case jstChairLeft:
      f.Parts = {Poly({P{R, T}, P{R - w4, T}, P{R - w4, cy}, P{L, cy}, P{L, B}, P{L + w4, B},
                       P{L + w4, B - h4}, P{R - w4, B - h4}, P{R - w4, B}, P{R, B}})};
      break;
    case jstChairRight:
      f.Parts = {Poly({P{L, T}, P{L + w4, T}, P{L + w4, cy}, P{R, cy}, P{R, B}, P{R - w4, B},
                       P{R - w4, B - h4}, P{L + w4, B - h4}, P{L + w4, B}, P{L, B}})};
      break;
    case jstBowlLeft:
      bowl(P{cx, T}, P{cx, T + H}, Rect(L, T, L + w2, T + H));
      break;
    case jstBowlRight:
      bowl(P{cx, T + H}, P{cx, T}, Rect(L + w2, T, L + W, T + H));
      break;
    case jstBowlDown:
      bowl(P{L, cy}, P{L + W, cy}, Rect(L, T + h2, L + W, T + H));
      break;
    case jstBowlUp:
      bowl(P{L + W, cy}, P{L, cy}, Rect(L, T, L + W, T + h2));
      break;
    case jstIBar:
      f.Parts = {Poly({P{L, T}, P{R, T}, P{R, T + h4}, P{R - w4, T + h4}, P{R - w4, B - h4},
                       P{R, B - h4}, P{R, B}, P{L, B}, P{L, B - h4}, P{L + w4, B - h4},
                       P{L + w4, T + h4}, P{L, T + h4}})};
      break;
    case jstHBar:
      f.Parts = {Poly({P{L, T}, P{L + w4, T}, P{L + w4, T + h4}, P{R - w4, T + h4}, P{R - w4, T},
                       P{R, T}, P{R, B}, P{R - w4, B}, P{R - w4, B - h4}, P{L + w4, B - h4},
                       P{L + w4, B}, P{L, B}})};
      break;
    case jst4Point:
      f.Parts = {Poly({P{L, T}, P{cx, T + h4}, P{R, T}, P{R - w4, cy}, P{R, B}, P{cx, B - h4},
                       P{L, B}, P{L + w4, cy}})};
      break;
    case jstWaggle:
      f.Parts = {
          Poly({P{L, T}, P{L + w4, T + h8}, P{cx, T}, P{R - w4, T + h8}, P{R, T}, P{R - w8, T + h4},
                P{R, cy}, P{R - w8, B - h4}, P{R, B}, P{R - w4, B - h8}, P{cx, B},
                P{L + w4, B - h8}, P{L, B}, P{L + w8, B - h4}, P{L, cy}, P{L + w8, T + h4}})};
      break;
    case jstCloudLeft:
      parts({Ellipse(L, T, R - w4, B - h4), Ellipse(L + w4, T + h4, R, B)}, TRegionOp::Union);
      break;
    case jstCloudRight:
      parts({Ellipse(L + w4, T, R, B - h4), Ellipse(L, T + h4, R - w4, B)}, TRegionOp::Union);
      break;
    case jstDoubleOval:
      parts({Ellipse(L, T, L + w2, B), Ellipse(L + w2, T, R, B)}, TRegionOp::Union);
      break;
    case jstDoubleOvalV:
      parts({Ellipse(L, T, R, T + h2), Ellipse(L, T + h2, R, B)}, TRegionOp::Union);
      break;
    case jstTorus:
      parts({Ellipse(L, T, R, B), Ellipse(L + w4, T + h4, R - w4, B - h4)}, TRegionOp::Xor);
      break;
    case jstFrame:
      parts({Rect(L, T, R, B), Rect(L + w4, T + h4, R - w4, B - h4)}, TRegionOp::Xor);
      break;
    case jstFrameNarrow:
      parts({Rect(L, T, R, B), Rect(L + w8, T + h8, R - w8, B - h8)}, TRegionOp::Xor);
      break;
    case jstLBarUpLeft:
      f.Parts = {Poly({P{L, T}, P{R, T}, P{R, T + h4}, P{L + w4, T + h4}, P{L + w4, B}, P{L, B}})};
      break;
    case jstLBarUpRight:
      // The upright is h4 wide, not w4: stored shapes have always looked so.
      f.Parts = {Poly({P{L, T}, P{R, T}, P{R, B}, P{R - h4, B}, P{R - h4, T + h4}, P{L, T + h4}})};
      break;
    case jstLBarLeft:
      f.Parts = {Poly({P{L, T}, P{L, B}, P{R, B}, P{R, B - h4}, P{L + w4, B - h4}, P{L + w4, T}})};
      break;
    case jstLBarRight:
      // h4 again, as for jstLBarUpRight.
      f.Parts = {Poly({P{R, T}, P{R, B}, P{L, B}, P{L, B - h4}, P{R - h4, B - h4}, P{R - h4, T}})};
      break;
    case jst2HoleHoriz:
      parts({Ellipse(L, T, R, B), Ellipse(L + w8, T + h4, L + w2 - w8, B - h4),
             Ellipse(L + w2 + w8, T + h4, R - w8, B - h4)},
            TRegionOp::Xor);
      break;
    case jst2HoleVert:
      parts({Ellipse(L, T, R, B), Ellipse(L + w4, T + h8, R - w4, T + h2 - h8),
             Ellipse(L + w4, T + h2 + h8, R - w4, B - h8)},
            TRegionOp::Xor);
      break;
    case jstCubeUpRight:
      solid({P{R - w3, T + h3}, P{L, T + h3}, P{L, B}, P{R - w3, B}, P{R - w3, T + h3}, P{R, T},
             P{R, B - h3}, P{R - w3, B}, P{R - w3, T + h3}, P{L, T + h3}, P{L + w3, T}, P{R, T}},
            {P{L, B}, P{R - w3, B}, P{R, B - h3}, P{R, T}, P{L + w3, T}, P{L, T + h3}});
      break;
    case jstCubeUpLeft:
      solid({P{L + w3, T + h3}, P{R, T + h3}, P{R, B}, P{L + w3, B}, P{L + w3, T + h3}, P{L, T},
             P{L, B - h3}, P{L + w3, B}, P{L + w3, T + h3}, P{R, T + h3}, P{R - w3, T}, P{L, T}},
            {P{L, T}, P{L, B - h3}, P{L + w3, B}, P{R, B}, P{R, T + h3}, P{R - w3, T}});
      break;
    case jstCubeDownRight:
      solid(
          {P{R - w3, B - h3}, P{L, B - h3}, P{L, T}, P{R - w3, T}, P{R - w3, B - h3}, P{R - w3, T},
           P{R, T + h3}, P{R, B}, P{R - w3, B - h3}, P{L, B - h3}, P{L + w3, B}, P{R, B}},
          {P{L, T}, P{L, B - h3}, P{L + w3, B}, P{R, B}, P{R, T + h3}, P{R - w3, T}});
      break;
    case jstCubeDownLeft:
      solid(
          {P{L + w3, B - h3}, P{R, B - h3}, P{R, T}, P{L + w3, T}, P{L + w3, B - h3}, P{L + w3, T},
           P{L, T + h3}, P{L, B}, P{L + w3, B - h3}, P{R, B - h3}, P{R - w3, B}, P{L, B}},
          {P{L, B}, P{R - w3, B}, P{R, B - h3}, P{R, T}, P{L + w3, T}, P{L, T + h3}});
      break;
    case jstCubeHalf:
      solid({P{R - w3, B - h3}, P{L, B - h3}, P{L, B}, P{R - w3, B}, P{R - w3, B - h3},
             P{R, B - 2 * h3}, P{R, B - h3}, P{R - w3, B}, P{R - w3, B - h3}, P{L, B - h3},
             P{L + w3, B - 2 * h3}, P{R, B - 2 * h3}},
            {P{L, B}, P{R - w3, B}, P{R, B - h3}, P{R, B - 2 * h3}, P{L + w3, B - 2 * h3},
             P{L, B - h3}});
      break;
    case jstRoofRight:
      solid({P{R - w3, B}, P{R - w3, T + h3}, P{L, B}, P{R - w3, B}, P{R, B - h3}, P{R, T},
             P{R - w3, T + h3}},
            {P{L, B}, P{R - w3, B}, P{R, B - h3}, P{R, T}, P{R - w3, T + h3}});
      break;
    case jstRoofLeft:
      solid({P{L, T + h3}, P{L, B}, P{R - w3, B}, P{L, T + h3}, P{L + w3, T}, P{R, B - h3},
             P{R - w3, B}},
            {P{L, T + h3}, P{L, B}, P{R - w3, B}, P{R, B - h3}, P{L + w3, T}});
      break;
    case jstRoofFront:
      solid({P{R - w3, B}, P{R, T}, P{L + w3, T}, P{L, B}, P{R - w3, B}, P{R, B - h3}, P{R, T}},
            {P{L, B}, P{R - w3, B}, P{R, B - h3}, P{R, T}, P{L + w3, T}});
      break;
    case jstRoofBack:
      solid(
          {P{R - w3, B}, P{R - w3, T}, P{L, T}, P{L, B}, P{R - w3, B}, P{R, B - h3}, P{R - w3, T}},
          {P{L, B}, P{R - w3, B}, P{R, B - h3}, P{R - w3, T}, P{L, T}});
      break;
    case jstPyramid:
      solid({P{R - w3, B}, P{cx, T}, P{L, B}, P{R - w3, B}, P{R, B - h3}, P{cx, T}},
            {P{L, B}, P{R - w3, B}, P{R, B - h3}, P{cx, T}});
      break;
    case jstMoret:
      f.Parts = {Poly({P{L, T}, P{L, T + h4}, P{L + w8, T + h4}, P{L + w8, B - h4}, P{L, B - h4},
                       P{L, B}, P{L + w4, B}, P{L + w4, B - h8}, P{R - w4, B - h8}, P{R - w4, B},
                       P{R, B}, P{R, B - h4}, P{R - w8, B - h4}, P{R - w8, T + h4}, P{R, T + h4},
                       P{R, T}, P{R - w4, T}, P{R - w4, T + h8}, P{L + w4, T + h8}, P{L + w4, T}})};
      break;
    case jstZ:
      f.Parts = {Poly({P{L, T}, P{L, T + h4}, P{R - w3, T + h4}, P{L, B - h4}, P{L, B}, P{R, B},
                       P{R, B - h4}, P{L + w3, B - h4}, P{R, T + h4}, P{R, T}})};
      break;
    case jstN:
      f.Parts = {Poly({P{L, T}, P{L, B}, P{L + w4, B}, P{L + w4, T + h3}, P{R - w4, B}, P{R, B},
                       P{R, T}, P{R - w4, T}, P{R - w4, B - h3}, P{L + w4, T}})};
      break;
    case jstMatta:
      f.Parts = {Poly({P{L, T}, P{L, T + h4}, P{cx, cy}, P{L, B - h4}, P{L, B}, P{L + w4, B},
                       P{cx, cy}, P{R - w4, B}, P{R, B}, P{R, B - h4}, P{cx, cy}, P{R, T + h4},
                       P{R, T}, P{R - w4, T}, P{cx, cy}, P{L + w4, T}})};
      break;
    // A pistache is an ellipse with one half squared off by a rectangle
    // (cy = T + h2 and cx = L + w2, so drawing and gradient agree).
    case jstPistacheTop:
      parts({Ellipse(L, T, R, B), Rect(L, cy, R, B)}, TRegionOp::Union);
      break;
    case jstPistacheBottom:
      parts({Ellipse(L, T, R, B), Rect(L, T, R, cy)}, TRegionOp::Union);
      break;
    case jstPistacheLeft:
      parts({Ellipse(L, T, R, B), Rect(cx, T, R, B)}, TRegionOp::Union);
      break;
    case jstPistacheRight:
      parts({Ellipse(L, T, R, B), Rect(L, T, cx, B)}, TRegionOp::Union);
      break;
    case jst1Hole:
      parts({Rect(L, T, R, B), Ellipse(L + w4, T + h4, R - w4, B - h4)}, TRegionOp::Xor);
      break;
    case jst1HoleBig:
      parts({Rect(L, T, R, B), Ellipse(L + w8, T + h8, R - w8, B - h8)}, TRegionOp::Xor);
      break;
    case jstflower:
      parts({Ellipse(L, T + h3, L + w2, B - h3), Ellipse(L + w3, T, R - w3, T + h2),
             Ellipse(L + w2, T + h3, R, B - h3), Ellipse(L + w3, T + h2, R - w3, B)},
            TRegionOp::Union);
      break;
    default:
      break;
  }
  return f;
}

}  // namespace morvelo
