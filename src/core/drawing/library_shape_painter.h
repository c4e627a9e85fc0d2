#pragma once

#include "core/drawing/library_shape_renderer.h"

namespace morvelo {

// The drawing engine's library-shape renderer: paints the chosen kind with
// the shape painter straight into the target bitmap. The brush takes the
// fill style's hatch (fill style 0 leaves only the outline); a fill style
// outside 0..7 draws with a clear brush.
class LibraryShapePainter final : public LibraryShapeRenderer {
 public:
  Status RenderShape(Bitmap32& target, const Rect& bounds,
                     const LibraryShapeParams& params) override;
};

}  // namespace morvelo
