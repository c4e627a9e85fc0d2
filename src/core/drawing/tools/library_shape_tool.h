#pragma once

#include "core/drawing/library_shape_renderer.h"
#include "core/drawing/tools/tool.h"

namespace morvelo {

// The library-shape tool: places the shape chosen in the shape chooser
// (ShapeKind) once. While dragging, the shape fills the dragged rectangle on
// the preview layer; the release paints it onto the drawing in the current
// colour, pen size and fill style (or gradient), and the pointer is chosen
// again. Without a renderer nothing is placed.
class LibraryShapeTool final : public Tool {
 public:
  LibraryShapeTool(ToolContext context, LibraryShapeRenderer* shapes_or_null);

  void Press(const InputPoint& point) override;
  void Move(const InputPoint& point) override;
  AfterStroke Release(const InputPoint& point) override;
  void Cancel() override;

 private:
  LibraryShapeParams Params() const;

  ToolContext m_context;
  LibraryShapeRenderer* m_shapes;
  Point m_start;
  Rect m_bounds;
};

}  // namespace morvelo
