// Shapes that reach far past the canvas, as damaged or hostile courseware
// asks for them: only the part within the pen's reach of the bitmap is built,
// and what lands on the bitmap is exactly what the whole shape would leave.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/canvas/canvas_model.h"
#include "core/documents/courseware_replay.h"
#include "core/palettes/palette_colors.h"
#include "core/raster/bitmap32.h"
#include "core/raster/device_canvas.h"
#include "courseware_builder.h"

namespace morvelo {
namespace {

using namespace morvelo::testing;

using ShapeCall = std::function<void(DeviceCanvas&, int dx, int dy)>;

// Draws `shape` with a red pen of `width` and a blue brush over white.
Bitmap32 Draw(int w, int h, int width, const ShapeCall& shape, int dx, int dy) {
  Bitmap32 bitmap(w, h);
  bitmap.FillAll(0xFFFFFFFFu);
  DeviceCanvas& dc = bitmap.Canvas();
  dc.Pen().SetWidth(width);
  dc.Pen().SetColor(0x0000FF);
  dc.Brush().SetColor(0xFF0000);
  shape(dc, dx, dy);
  return bitmap;
}

TEST(HostileShapes, PartlyVisibleShapesMatchTheWholeShape) {
  const struct {
    std::string name;
    ShapeCall call;
  } shapes[] = {
      {"ellipse",
       [](DeviceCanvas& dc, int dx, int dy) { dc.Ellipse(40 + dx, 30 + dy, 360 + dx, 270 + dy); }},
      {"rectangle", [](DeviceCanvas& dc, int dx,
                       int dy) { dc.Rectangle(40 + dx, 30 + dy, 360 + dx, 270 + dy); }},
      {"round rect",
       [](DeviceCanvas& dc, int dx, int dy) {
         dc.RoundRect(Rect{40 + dx, 30 + dy, 360 + dx, 270 + dy}, 90, 60);
       }},
      {"pie",
       [](DeviceCanvas& dc, int dx, int dy) {
         dc.Pie(Rect{40 + dx, 30 + dy, 360 + dx, 270 + dy}, Point{360 + dx, 30 + dy},
                Point{40 + dx, 270 + dy});
       }},
      {"chord",
       [](DeviceCanvas& dc, int dx, int dy) {
         dc.Chord(Rect{40 + dx, 30 + dy, 360 + dx, 270 + dy}, Point{40 + dx, 30 + dy},
                  Point{360 + dx, 270 + dy});
       }},
  };
  // Crops of 80 x 60 over the 400 x 300 picture: across the left edge, the
  // right edge, the bottom edge, inside the fill, and a corner.
  const Point crops[] = {{0, 100}, {320, 120}, {160, 240}, {160, 120}, {320, 240}};
  for (const auto& shape : shapes) {
    for (int width : {1, 2, 9, 30}) {
      const Bitmap32 whole = Draw(400, 300, width, shape.call, 0, 0);
      for (const Point& o : crops) {
        const Bitmap32 part = Draw(80, 60, width, shape.call, -o.X, -o.Y);
        int differences = 0;
        for (int y = 0; y < 60; ++y)
          for (int x = 0; x < 80; ++x)
            differences += part.PixelAt(x, y) != whole.PixelAt(x + o.X, y + o.Y);
        EXPECT_EQ(differences, 0) << shape.name << " pen " << width << " window " << o.X << ","
                                  << o.Y;
      }
    }
  }
}

// A 15000 x 9000 ellipse with a 221-pixel pen, its right end on a 200 x 150
// canvas, replayed from a courseware command (opcode 6: fill, pen width,
// colour index, then the corners as 16-bit values).
TEST(HostileShapes, HugeCoursewareEllipseReplays) {
  std::vector<uint8_t> commands;
  Append32(commands, 6);
  std::vector<uint8_t> payload = {1, 221, 13, 0};
  for (int v : {-14900, -4425, 100, 4575}) Append16(payload, uint16_t(int16_t(v)));
  payload.resize(size_t(CommandPayloadSize(6)));
  for (uint8_t b : payload) commands.push_back(b);

  CanvasModel canvas;
  ASSERT_TRUE(canvas.SetupCanvas(200, 150, 0xFFFFFF).ok());
  ReplaySelection selection;
  ReplayDrawCommands(commands, ReplayTargetOf(canvas, selection));
  const Bitmap32& ink = canvas.DrawingLayer().Bitmap();
  const Color32 pen = ToColor32(PaletteColors[13]);
  EXPECT_EQ(ink.PixelAt(99, 75), pen);   // the right end of the outline
  EXPECT_EQ(ink.PixelAt(199, 75), pen);  // 100 pixels out, within half the pen
  EXPECT_EQ(ink.PixelAt(0, 0), pen);     // the far fill is under the wide pen too
}

}  // namespace
}  // namespace morvelo
