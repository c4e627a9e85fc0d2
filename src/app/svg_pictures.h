// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace morvelo::app {

// The program's fixed pictures (tool icons, cursors, the application icon,
// the start screen's art) are drawn once as SVG files under resources/ and
// compiled into the program. `name` is a file's path below resources/ without
// ".svg", e.g. "icons/tools/pencil".

// The picture rendered to fill `logical_size` device-independent pixels at
// `device_pixel_ratio` (a 24 x 24 icon at ratio 2 is 48 x 48 pixels), on a
// transparent background. A name without a picture gives a null pixmap and
// the warning "no picture :/<name>.svg".
QPixmap RenderSvgPicture(const QString& name, QSize logical_size, qreal device_pixel_ratio);

// An icon drawn afresh from the picture for every size and pixel ratio asked
// of it, so it stays crisp at any screen scale. Null, with the same warning,
// for a name without a picture.
QIcon SvgIcon(const QString& name);

}  // namespace morvelo::app
