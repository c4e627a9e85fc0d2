/*
 * Turns a shape kind and a control size into drawable figures and paints them with a pen, a brush
 * and an optional vertical gradient. PaintJvShape first shrinks the control rectangle to a frame
 * with ShapeFrame and derives integer fractions of it in MakeGeometry. MakeFigure then builds the
 * parts for the kind. With a gradient, ClipPath turns the figure into a clip region for 256 colour
 * bands, and DrawPart strokes the outlines over them; without one, DrawPart fills and strokes each
 * part with the brush. TjvShape keeps one style and repaints through PaintJvShape whenever a
 * setter changes it.
 */
#include "app/palettes/jv_shape.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <cmath>
#include <vector>

namespace morvelo::app {

namespace {

// Frame coordinates and their fractions, all integers. R and B are the last pixel column and row
// inside the frame, cx and cy the centre, and S the shorter side.
struct Geometry {
  int L, T, W, H, R, B, cx, cy;
  int w2, w3, w4, w8, w16, h2, h3, h4, h8, h16, S;
};

// The fractions truncate. For W = 65 this gives w2 = 32, w3 = 21, w4 = 16, w8 = 8 and w16 = 4, so
// with L = 0 the right edge R is 64 and cx is 32.
Geometry MakeGeometry(const JvShapeFrame& f) {
  Geometry g{};
  g.L = f.L;
  g.T = f.T;
  g.W = f.W;
  g.H = f.H;
  g.w2 = f.W / 2, g.w3 = f.W / 3, g.w4 = f.W / 4, g.w8 = f.W / 8, g.w16 = f.W / 16;
  g.h2 = f.H / 2, g.h3 = f.H / 3, g.h4 = f.H / 4, g.h8 = f.H / 8, g.h16 = f.H / 16;
  g.R = f.L + f.W - 1;
  g.B = f.T + f.H - 1;
  g.cx = f.L + g.w2;
  g.cy = f.T + g.h2;
  g.S = std::min(f.W, f.H);
  return g;
}

// One part of a shape: a polygon, or a rectangle-like figure given as left,
// top and exclusive right, bottom.
struct Part {
  // Poly uses poly and every other kind uses rect. Only Pie and RoundRect read the extra fields
  // below.
  enum Kind { Poly, Rect, Ellipse, RoundRect, Pie } kind;
  QPolygon poly;
  QRect rect;
  int start = 0, span = 0;  // pie angles in degrees, counter-clockwise
  int corner = 0;           // round rectangle corner ellipse size
};

// Turns an exclusive right and bottom into QRect's inclusive corners: Box(0, 0, 10, 10) is the 10
// x 10 rectangle from (0, 0) to (9, 9).
QRect Box(int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r - 1, b - 1)); }

// Aggregate initialisation leaves start, span and corner at zero.
Part P(std::initializer_list<QPoint> points) { return Part{Part::Poly, QPolygon(points), {}}; }
Part Rc(int l, int t, int r, int b) { return Part{Part::Rect, {}, Box(l, t, r, b)}; }
Part El(int l, int t, int r, int b) { return Part{Part::Ellipse, {}, Box(l, t, r, b)}; }

// Applies only to the gradient clip. DrawPart always draws each part on its own.
enum class Combine { Union, Xor, Intersect };

// The parts are what gets filled and stroked. The other fields decide only the gradient clip:
// silhouette comes first, then clip_parts, then the parts themselves.
struct Figure {
  std::vector<Part> parts;
  // The gradient's clip area: the parts combined, or its own silhouette.
  Combine combine = Combine::Union;
  QPolygon silhouette;
  std::vector<Part> clip_parts;  // when the clip differs from the parts
};

QPainterPath PartPath(const Part& part) {
  QPainterPath path;
  switch (part.kind) {
    case Part::Poly:
      path.addPolygon(part.poly);
      path.closeSubpath();
      // Winding fill keeps every region a self-crossing polygon encloses inside the clip, while
      // DrawPart fills the same polygon even-odd.
      path.setFillRule(Qt::WindingFill);
      break;
    case Part::Rect:
      path.addRect(part.rect);
      break;
    case Part::Ellipse:
      path.addEllipse(part.rect);
      break;
    case Part::RoundRect:
      // corner is the size of the corner ellipse and Qt takes radii, so it is halved: a 64-pixel
      // shorter side gives corner 16 and radius 8.
      path.addRoundedRect(part.rect, part.corner / 2.0, part.corner / 2.0);
      break;
    case Part::Pie:
      // Starting at the centre and closing the subpath after the arc makes a wedge. arcTo takes
      // whole degrees here, unlike drawPie below.
      path.moveTo(part.rect.center());
      path.arcTo(part.rect, part.start, part.span);
      path.closeSubpath();
      break;
  }
  return path;
}

void DrawPart(QPainter& painter, const Part& part) {
  switch (part.kind) {
    case Part::Poly:
      // Even-odd filling leaves unfilled any area the polygon covers twice. The cube, roof and
      // Matta polygons pass over some edges more than once.
      painter.drawPolygon(part.poly, Qt::OddEvenFill);
      break;
    case Part::Rect:
      painter.drawRect(part.rect);
      break;
    case Part::Ellipse:
      painter.drawEllipse(part.rect);
      break;
    case Part::RoundRect:
      painter.drawRoundedRect(part.rect, part.corner / 2.0, part.corner / 2.0);
      break;
    case Part::Pie:
      // drawPie counts angles in sixteenths of a degree, hence the factor 16: a 180-degree span
      // becomes 2880.
      painter.drawPie(part.rect, part.start * 16, part.span * 16);
      break;
  }
}

// Points use the inclusive edges R and B, while Rc and El treat the values they are given as
// exclusive ends.
Figure MakeFigure(int kind, const Geometry& g) {
  const int L = g.L, T = g.T, R = g.R, B = g.B, W = g.W, H = g.H, cx = g.cx, cy = g.cy;
  const int w2 = g.w2, w3 = g.w3, w4 = g.w4, w8 = g.w8, w16 = g.w16;
  const int h2 = g.h2, h3 = g.h3, h4 = g.h4, h8 = g.h8, h16 = g.h16;
  using Q = QPoint;
  Figure f;
  // A half-ellipse: a 180-degree pie over the full frame. Its clip is the frame ellipse
  // intersected with the half rectangle on the bowl's side.
  auto bowl = [&](int start, int clip_l, int clip_t, int clip_r, int clip_b) {
    Part pie{Part::Pie, {}, Box(L, T, L + W, T + H), start, 180};
    f.parts = {pie};
    f.combine = Combine::Intersect;
    f.clip_parts = {El(L, T, L + W, T + H), Rc(clip_l, clip_t, clip_r, clip_b)};
  };
  // One polygon traces the visible faces, and outline becomes the gradient clip. Kinds that pass
  // an empty outline assign a shared silhouette right after.
  auto cube = [&](std::initializer_list<QPoint> poly, std::initializer_list<QPoint> outline) {
    f.parts = {P(poly)};
    f.silhouette = QPolygon(outline);
  };
  // sil48 cuts the top-left and bottom-right corners back by a third, and sil49 the bottom-left
  // and top-right. sil48 serves jstCubeUpRight and jstCubeDownLeft; sil49 serves jstCubeUpLeft and
  // jstCubeDownRight.
  const QPolygon sil48{Q(L, B), Q(R - w3, B), Q(R, B - h3), Q(R, T), Q(L + w3, T), Q(L, T + h3)};
  const QPolygon sil49{Q(L, T), Q(L, B - h3), Q(L + w3, B), Q(R, B), Q(R, T + h3), Q(R - w3, T)};
  switch (kind) {
    case jstRectangle:
    case jstSquare:
      f.parts = {Rc(L, T, L + W, T + H)};
      break;
    case jstRoundRect:
    case jstRoundSquare: {
      Part part{Part::RoundRect, {}, Box(L, T, L + W, T + H)};
      // The corner ellipse is a quarter of the shorter side, so round shapes with the same shorter
      // side get the same corners.
      part.corner = g.S / 4;
      f.parts = {part};
      break;
    }
    case jstEllipse:
    case jstCircle:
      f.parts = {El(L, T, L + W, T + H)};
      break;
    case jstValve:
      // The crossed edges make a bow tie: two triangles, opening left and right, meeting at the
      // centre.
      f.parts = {P({Q(L, T), Q(R, B), Q(R, T), Q(L, B)})};
      break;
    case jstValveUp:
      f.parts = {P({Q(L, T), Q(R, T), Q(L, B), Q(R, B)})};
      break;
    case jstHouse:
      f.parts = {P({Q(cx, T), Q(R, cy), Q(R, B), Q(L, B), Q(L, cy)})};
      break;
    case jstTriangleRight:
      f.parts = {P({Q(L, T), Q(R, cy), Q(L, B)})};
      break;
    case jstTriangleUp:
      f.parts = {P({Q(cx, T), Q(R, B), Q(L, B)})};
      break;
    case jstTriangleLeft:
      f.parts = {P({Q(R, T), Q(R, B), Q(L, cy)})};
      break;
    case jstTriangleDown:
      f.parts = {P({Q(L, T), Q(R, T), Q(cx, B)})};
      break;
    case jstArrowRight:
      // The shaft reaches h16 above and below the centre line, about an eighth of the height in
      // all, and the head takes the last quarter of the width.
      f.parts = {P({Q(L, cy - h16), Q(R - w4, cy - h16), Q(R - w4, T), Q(R, cy), Q(R - w4, B),
                    Q(R - w4, cy + h16), Q(L, cy + h16)})};
      break;
    case jstArrowUp:
      f.parts = {P({Q(cx - w16, B), Q(cx - w16, T + h4), Q(L, T + h4), Q(cx, T), Q(R, T + h4),
                    Q(cx + w16, T + h4), Q(cx + w16, B)})};
      break;
    case jstArrowLeft:
      f.parts = {P({Q(R, cy - h16), Q(L + w4, cy - h16), Q(L + w4, T), Q(L, cy), Q(L + w4, B),
                    Q(L + w4, cy + h16), Q(R, cy + h16)})};
      break;
    case jstArrowDown:
      f.parts = {P({Q(cx - w16, T), Q(cx - w16, B - h4), Q(L, B - h4), Q(cx, B), Q(R, B - h4),
                    Q(cx + w16, B - h4), Q(cx + w16, T)})};
      break;
    case jstDiamond:
      f.parts = {P({Q(cx, T), Q(R, cy), Q(cx, B), Q(L, cy)})};
      break;
    case jstOctagon:
      f.parts = {P({Q(L + w3, T), Q(R - w3, T), Q(R, T + h3), Q(R, B - h3), Q(R - w3, B),
                    Q(L + w3, B), Q(L, B - h3), Q(L, T + h3)})};
      break;
    case jstHexagon:
      f.parts = {P({Q(cx, T), Q(R, T + h4), Q(R, B - h4), Q(cx, B), Q(L, B - h4), Q(L, T + h4)})};
      break;
    case jstHexagonFlat:
      f.parts = {P({Q(L + w4, T), Q(R - w4, T), Q(R, cy), Q(R - w4, B), Q(L + w4, B), Q(L, cy)})};
      break;
    case jstUBarUp:
      f.parts = {P({Q(L, T), Q(L, B), Q(R, B), Q(R, T), Q(R - w4, T), Q(R - w4, B - h4),
                    Q(L + w4, B - h4), Q(L + w4, T)})};
      break;
    case jstUBarLeft:
      f.parts = {P({Q(L, T), Q(R, T), Q(R, B), Q(L, B), Q(L, B - h4), Q(R - w4, B - h4),
                    Q(R - w4, T + h4), Q(L, T + h4)})};
      break;
    case jstUBarDown:
      f.parts = {P({Q(L, T), Q(L, B), Q(L + w4, B), Q(L + w4, T + h4), Q(R - w4, T + h4),
                    Q(R - w4, B), Q(R, B), Q(R, T)})};
      break;
    case jstUBarRight:
      f.parts = {P({Q(L, T), Q(L, B), Q(R, B), Q(R, B - h4), Q(L + w4, B - h4), Q(L + w4, T + h4),
                    Q(R, T + h4), Q(R, T)})};
      break;
    case jstChairLeft:
      f.parts = {P({Q(R, T), Q(R - w4, T), Q(R - w4, cy), Q(L, cy), Q(L, B), Q(L + w4, B),
                    Q(L + w4, B - h4), Q(R - w4, B - h4), Q(R - w4, B), Q(R, B)})};
      break;
    case jstChairRight:
      f.parts = {P({Q(L, T), Q(L + w4, T), Q(L + w4, cy), Q(R, cy), Q(R, B), Q(R - w4, B),
                    Q(R - w4, B - h4), Q(L + w4, B - h4), Q(L + w4, B), Q(L, B)})};
      break;
    case jstBowlLeft:
      // Start angles count counter-clockwise from three o'clock. A 180-degree span from 90 covers
      // the left half, from 270 the right, from 180 the bottom and from 0 the top.
      bowl(90, L, T, L + w2, T + H);
      break;
    case jstBowlRight:
      bowl(270, L + w2, T, L + W, T + H);
      break;
    case jstBowlDown:
      bowl(180, L, T + h2, L + W, T + H);
      break;
    case jstBowlUp:
      bowl(0, L, T, L + W, T + h2);
      break;
    case jstIBar:
      f.parts = {
          P({Q(L, T), Q(R, T), Q(R, T + h4), Q(R - w4, T + h4), Q(R - w4, B - h4), Q(R, B - h4),
             Q(R, B), Q(L, B), Q(L, B - h4), Q(L + w4, B - h4), Q(L + w4, T + h4), Q(L, T + h4)})};
      break;
    case jstHBar:
      f.parts = {
          P({Q(L, T), Q(L + w4, T), Q(L + w4, T + h4), Q(R - w4, T + h4), Q(R - w4, T), Q(R, T),
             Q(R, B), Q(R - w4, B), Q(R - w4, B - h4), Q(L + w4, B - h4), Q(L + w4, B), Q(L, B)})};
      break;
    case jst4Point:
      f.parts = {P({Q(L, T), Q(cx, T + h4), Q(R, T), Q(R - w4, cy), Q(R, B), Q(cx, B - h4), Q(L, B),
                    Q(L + w4, cy)})};
      break;
    case jstWaggle:
      f.parts = {
          P({Q(L, T), Q(L + w4, T + h8), Q(cx, T), Q(R - w4, T + h8), Q(R, T), Q(R - w8, T + h4),
             Q(R, cy), Q(R - w8, B - h4), Q(R, B), Q(R - w4, B - h8), Q(cx, B), Q(L + w4, B - h8),
             Q(L, B), Q(L + w8, B - h4), Q(L, cy), Q(L + w8, T + h4)})};
      break;
    case jstCloudLeft:
      // Two overlapping ellipses, each three quarters of the frame, offset from each other by a
      // quarter along both axes. Their union is the clip.
      f.parts = {El(L, T, R - w4, B - h4), El(L + w4, T + h4, R, B)};
      break;
    case jstCloudRight:
      f.parts = {El(L + w4, T, R, B - h4), El(L, T + h4, R - w4, B)};
      break;
    case jstDoubleOval:
      f.parts = {El(L, T, L + w2, B), El(L + w2, T, R, B)};
      break;
    case jstDoubleOvalV:
      f.parts = {El(L, T, R, T + h2), El(L, T + h2, R, B)};
      break;
    case jstTorus:
      // Xor marks the inner part as a hole for the gradient clip only. DrawPart still fills and
      // strokes the inner ellipse as a second part.
      f.parts = {El(L, T, R, B), El(L + w4, T + h4, R - w4, B - h4)};
      f.combine = Combine::Xor;
      break;
    case jstFrame:
      f.parts = {Rc(L, T, R, B), Rc(L + w4, T + h4, R - w4, B - h4)};
      f.combine = Combine::Xor;
      break;
    case jstFrameNarrow:
      f.parts = {Rc(L, T, R, B), Rc(L + w8, T + h8, R - w8, B - h8)};
      f.combine = Combine::Xor;
      break;
    case jstLBarUpLeft:
      f.parts = {P({Q(L, T), Q(R, T), Q(R, T + h4), Q(L + w4, T + h4), Q(L + w4, B), Q(L, B)})};
      break;
    case jstLBarUpRight:
      // The upright is h4 wide, not w4, as the library draws it.
      f.parts = {P({Q(L, T), Q(R, T), Q(R, B), Q(R - h4, B), Q(R - h4, T + h4), Q(L, T + h4)})};
      break;
    case jstLBarLeft:
      f.parts = {P({Q(L, T), Q(L, B), Q(R, B), Q(R, B - h4), Q(L + w4, B - h4), Q(L + w4, T)})};
      break;
    case jstLBarRight:
      // As in jstLBarUpRight, the upright on the right is h4 wide, measured from R.
      f.parts = {P({Q(R, T), Q(R, B), Q(L, B), Q(L, B - h4), Q(R - h4, B - h4), Q(R - h4, T)})};
      break;
    case jst2HoleHoriz:
      // The holes sit side by side. Each reaches from an eighth inside its outer edge to an eighth
      // short of the centre, and from a quarter below the top to a quarter above the bottom.
      f.parts = {El(L, T, R, B), El(L + w8, T + h4, L + w2 - w8, B - h4),
                 El(L + w2 + w8, T + h4, R - w8, B - h4)};
      f.combine = Combine::Xor;
      break;
    case jst2HoleVert:
      f.parts = {El(L, T, R, B), El(L + w4, T + h8, R - w4, T + h2 - h8),
                 El(L + w4, T + h2 + h8, R - w4, B - h8)};
      f.combine = Combine::Xor;
      break;
    case jstCubeUpRight:
      // The polygon walks the front face, then the right side, then the top face, revisiting
      // shared corners so the inner edges are stroked.
      cube({Q(R - w3, T + h3), Q(L, T + h3), Q(L, B), Q(R - w3, B), Q(R - w3, T + h3), Q(R, T),
            Q(R, B - h3), Q(R - w3, B), Q(R - w3, T + h3), Q(L, T + h3), Q(L + w3, T), Q(R, T)},
           {});
      f.silhouette = sil48;
      break;
    case jstCubeUpLeft:
      cube({Q(L + w3, T + h3), Q(R, T + h3), Q(R, B), Q(L + w3, B), Q(L + w3, T + h3), Q(L, T),
            Q(L, B - h3), Q(L + w3, B), Q(L + w3, T + h3), Q(R, T + h3), Q(R - w3, T), Q(L, T)},
           {});
      f.silhouette = sil49;
      break;
    case jstCubeDownRight:
      cube({Q(R - w3, B - h3), Q(L, B - h3), Q(L, T), Q(R - w3, T), Q(R - w3, B - h3), Q(R - w3, T),
            Q(R, T + h3), Q(R, B), Q(R - w3, B - h3), Q(L, B - h3), Q(L + w3, B), Q(R, B)},
           {});
      f.silhouette = sil49;
      break;
    case jstCubeDownLeft:
      cube({Q(L + w3, B - h3), Q(R, B - h3), Q(R, T), Q(L + w3, T), Q(L + w3, B - h3), Q(L + w3, T),
            Q(L, T + h3), Q(L, B), Q(L + w3, B - h3), Q(R, B - h3), Q(R - w3, B), Q(L, B)},
           {});
      f.silhouette = sil48;
      break;
    case jstCubeHalf:
      // The half cube uses only the bottom two thirds of the frame's height: its top edge sits at
      // B - 2 * h3.
      cube({Q(R - w3, B - h3), Q(L, B - h3), Q(L, B), Q(R - w3, B), Q(R - w3, B - h3),
            Q(R, B - 2 * h3), Q(R, B - h3), Q(R - w3, B), Q(R - w3, B - h3), Q(L, B - h3),
            Q(L + w3, B - 2 * h3), Q(R, B - 2 * h3)},
           {Q(L, B), Q(R - w3, B), Q(R, B - h3), Q(R, B - 2 * h3), Q(L + w3, B - 2 * h3),
            Q(L, B - h3)});
      break;
    case jstRoofRight:
      cube({Q(R - w3, B), Q(R - w3, T + h3), Q(L, B), Q(R - w3, B), Q(R, B - h3), Q(R, T),
            Q(R - w3, T + h3)},
           {Q(L, B), Q(R - w3, B), Q(R, B - h3), Q(R, T), Q(R - w3, T + h3)});
      break;
    case jstRoofLeft:
      cube({Q(L, T + h3), Q(L, B), Q(R - w3, B), Q(L, T + h3), Q(L + w3, T), Q(R, B - h3),
            Q(R - w3, B)},
           {Q(L, T + h3), Q(L, B), Q(R - w3, B), Q(R, B - h3), Q(L + w3, T)});
      break;
    case jstRoofFront:
      cube({Q(R - w3, B), Q(R, T), Q(L + w3, T), Q(L, B), Q(R - w3, B), Q(R, B - h3), Q(R, T)},
           {Q(L, B), Q(R - w3, B), Q(R, B - h3), Q(R, T), Q(L + w3, T)});
      break;
    case jstRoofBack:
      cube({Q(R - w3, B), Q(R - w3, T), Q(L, T), Q(L, B), Q(R - w3, B), Q(R, B - h3), Q(R - w3, T)},
           {Q(L, B), Q(R - w3, B), Q(R, B - h3), Q(R - w3, T), Q(L, T)});
      break;
    case jstPyramid:
      cube({Q(R - w3, B), Q(cx, T), Q(L, B), Q(R - w3, B), Q(R, B - h3), Q(cx, T)},
           {Q(L, B), Q(R - w3, B), Q(R, B - h3), Q(cx, T)});
      break;
    case jstMoret:
      f.parts = {P({Q(L, T), Q(L, T + h4), Q(L + w8, T + h4), Q(L + w8, B - h4), Q(L, B - h4),
                    Q(L, B), Q(L + w4, B), Q(L + w4, B - h8), Q(R - w4, B - h8), Q(R - w4, B),
                    Q(R, B), Q(R, B - h4), Q(R - w8, B - h4), Q(R - w8, T + h4), Q(R, T + h4),
                    Q(R, T), Q(R - w4, T), Q(R - w4, T + h8), Q(L + w4, T + h8), Q(L + w4, T)})};
      break;
    case jstZ:
      f.parts = {P({Q(L, T), Q(L, T + h4), Q(R - w3, T + h4), Q(L, B - h4), Q(L, B), Q(R, B),
                    Q(R, B - h4), Q(L + w3, B - h4), Q(R, T + h4), Q(R, T)})};
      break;
    case jstN:
      f.parts = {P({Q(L, T), Q(L, B), Q(L + w4, B), Q(L + w4, T + h3), Q(R - w4, B), Q(R, B),
                    Q(R, T), Q(R - w4, T), Q(R - w4, B - h3), Q(L + w4, T)})};
      break;
    case jstMatta:
      // Four wedges start at the corners, each a quarter of the width or height wide there, and
      // meet at the centre point.
      f.parts = {P({Q(L, T), Q(L, T + h4), Q(cx, cy), Q(L, B - h4), Q(L, B), Q(L + w4, B),
                    Q(cx, cy), Q(R - w4, B), Q(R, B), Q(R, B - h4), Q(cx, cy), Q(R, T + h4),
                    Q(R, T), Q(R - w4, T), Q(cx, cy), Q(L + w4, T)})};
      break;
    case jstPistacheTop:
      // An ellipse plus a rectangle over its half beyond cy. The clip is their union, built from
      // clip_parts with T + h2, which equals cy.
      f.parts = {El(L, T, R, B), Rc(L, cy, R, B)};
      f.clip_parts = {El(L, T, R, B), Rc(L, T + h2, R, B)};
      break;
    case jstPistacheBottom:
      f.parts = {El(L, T, R, B), Rc(L, T, R, cy)};
      f.clip_parts = {El(L, T, R, B), Rc(L, T, R, T + h2)};
      break;
    case jstPistacheLeft:
      f.parts = {El(L, T, R, B), Rc(cx, T, R, B)};
      f.clip_parts = {El(L, T, R, B), Rc(L + w2, T, R, B)};
      break;
    case jstPistacheRight:
      f.parts = {El(L, T, R, B), Rc(L, T, cx, B)};
      f.clip_parts = {El(L, T, R, B), Rc(L, T, L + w2, B)};
      break;
    case jst1Hole:
      f.parts = {Rc(L, T, R, B), El(L + w4, T + h4, R - w4, B - h4)};
      f.combine = Combine::Xor;
      break;
    case jst1HoleBig:
      f.parts = {Rc(L, T, R, B), El(L + w8, T + h8, R - w8, B - h8)};
      f.combine = Combine::Xor;
      break;
    case jstflower:
      // Four petals, one on each side of the centre, each reaching from its side of the frame to
      // the middle and overlapping there.
      f.parts = {El(L, T + h3, L + w2, B - h3), El(L + w3, T, R - w3, T + h2),
                 El(L + w2, T + h3, R, B - h3), El(L + w3, T + h2, R - w3, B)};
      break;
    // A kind without a case gives an empty figure, so nothing is drawn and the clip is empty.
    default:
      break;
  }
  return f;
}

// A silhouette, when present, wins outright. Otherwise the first part is combined with each later
// part in order: for a torus, the outer ellipse minus the inner one leaves a ring.
QPainterPath ClipPath(const Figure& f) {
  if (!f.silhouette.isEmpty()) {
    QPainterPath path;
    path.addPolygon(f.silhouette);
    path.closeSubpath();
    return path;
  }
  const std::vector<Part>& parts = f.clip_parts.empty() ? f.parts : f.clip_parts;
  QPainterPath path;
  for (size_t i = 0; i < parts.size(); ++i) {
    const QPainterPath part = PartPath(parts[i]);
    if (i == 0) {
      path = part;
    } else if (f.combine == Combine::Intersect) {
      path = path.intersected(part);
    } else if (f.combine == Combine::Xor) {
      // Xor is done as subtraction from the accumulated path, so later parts cut holes out of the
      // first rather than adding area where they stick out.
      path = path.subtracted(part);
    } else {
      path = path.united(part);
    }
  }
  return path;
}

}  // namespace

// Insets the frame by half the pen so a centred stroke stays inside the control. With width 65 and
// pen 3, L = 1 and W = 63, so R is 63 and the stroke reaches column 64. A pen width of 0 keeps the
// full size.
JvShapeFrame ShapeFrame(int kind, int width, int height, int pen_width) {
  JvShapeFrame f;
  f.L = f.T = pen_width / 2;
  f.W = pen_width == 0 ? width : width - pen_width + 1;
  f.H = pen_width == 0 ? height : height - pen_width + 1;
  // Square kinds take the shorter side and centre it: W = 63 and H = 40 give a 40-pixel square
  // with L moved right by 11.
  if (kind == jstSquare || kind == jstRoundSquare || kind == jstCircle) {
    const int side = std::min(f.W, f.H);
    f.L += (f.W - side) / 2;
    f.T += (f.H - side) / 2;
    f.W = f.H = side;
  }
  return f;
}

// Band 0 gives start and band 255 gives end. From 100 to 200, band 51 gives 100 + lround(20.0) =
// 120. lround rounds halves away from zero, falling channels included.
QColor GradientBandColor(const QColor& start, const QColor& end, int band) {
  auto channel = [band](int from, int to) {
    return from + int(std::lround(double(band) * (to - from) / 255.0));
  };
  return QColor(channel(start.red(), end.red()), channel(start.green(), end.green()),
                channel(start.blue(), end.blue()));
}

void PaintJvShape(QPainter& painter, int width, int height, const JvShapeStyle& style) {
  // Kinds outside the enum return before any painter state changes.
  if (style.Kind < 0 || style.Kind >= kJvShapeKindCount) return;
  const Geometry g = MakeGeometry(ShapeFrame(style.Kind, width, height, style.PenWidth));
  const Figure figure = MakeFigure(style.Kind, g);
  QPen pen(style.PenColor);
  pen.setWidth(style.PenWidth);
  // Miter joins keep polygon corners sharp.
  pen.setJoinStyle(Qt::MiterJoin);
  // A zero-width QPen would still draw a one-pixel cosmetic line, so a width of 0 turns the pen
  // off.
  if (style.PenWidth == 0) pen.setStyle(Qt::NoPen);
  painter.save();
  // Hatched brushes then leave the gaps between their lines unpainted.
  painter.setBackgroundMode(Qt::TransparentMode);
  if (style.Gradient) {
    painter.save();
    painter.setClipPath(ClipPath(figure));
    // The bands span the whole control height, not the frame. With height 65, band 0 is empty and
    // skipped and band 1 paints row 0, so most of the 256 colours never show.
    for (int band = 0; band < 256; ++band) {
      const int top = int(std::lround(band * double(height) / 256.0));
      const int bottom = int(std::lround((band + 1) * double(height) / 256.0));
      if (bottom > top) {
        painter.fillRect(QRect(0, top, width, bottom - top),
                         GradientBandColor(style.BrushColor, style.GradientColor, band));
      }
    }
    // The inner restore drops the clip so the outlines are not cut off. The brush is then cleared
    // so drawing the parts does not paint over the gradient.
    painter.restore();
    painter.setBrush(Qt::NoBrush);
  } else {
    painter.setBrush(QBrush(style.BrushColor, style.BrushStyle));
  }
  painter.setPen(pen);
  // Parts are drawn in order, so where they overlap a later part paints over an earlier one.
  for (const Part& part : figure.parts) DrawPart(painter, part);
  painter.restore();
}

TjvShape::TjvShape(QWidget* parent) : QWidget(parent) {
  // The size the control has until a caller resizes it.
  resize(65, 65);
  // Clicks pass through to the widget underneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Each setter changes one field and schedules a repaint; SetStyle replaces all of them.
void TjvShape::SetStyle(const JvShapeStyle& style) {
  m_style = style;
  update();
}

void TjvShape::SetShape(int kind) {
  m_style.Kind = kind;
  update();
}

void TjvShape::SetGradient(bool gradient) {
  m_style.Gradient = gradient;
  update();
}

void TjvShape::SetBrushStyle(Qt::BrushStyle style) {
  m_style.BrushStyle = style;
  update();
}

void TjvShape::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintJvShape(painter, width(), height(), m_style);
}

// Index 0 is no brush, 1 solid and 2 to 7 hatch patterns. style is written only when true is
// returned.
bool FillStyleToQt(int fill_style, Qt::BrushStyle& style) {
  static constexpr Qt::BrushStyle kStyles[] = {
      Qt::NoBrush,          Qt::SolidPattern, Qt::BDiagPattern, Qt::CrossPattern,
      Qt::DiagCrossPattern, Qt::FDiagPattern, Qt::HorPattern,   Qt::VerPattern};
  if (fill_style < 0 || fill_style > 7) return false;
  style = kStyles[fill_style];
  return true;
}

}  // namespace morvelo::app
