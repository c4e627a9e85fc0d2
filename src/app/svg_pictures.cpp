// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/svg_pictures.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

// The pictures live in the app's static library, whose resource object the
// linker would drop unless something names it.
static void RegisterPictureResources() { Q_INIT_RESOURCE(resources); }

namespace morvelo::app {

namespace {

// The resource of `name`, or an empty string (with a warning, since a name
// without a picture is a slip in the program) when there is none.
QString ExistingResource(const QString& name) {
  static const bool registered = (RegisterPictureResources(), true);
  (void)registered;
  const QString path = QStringLiteral(":/") + name + ".svg";
  if (QFile::exists(path)) return path;
  qWarning("no picture %s", qPrintable(path));
  return QString();
}

}  // namespace

QPixmap RenderSvgPicture(const QString& name, QSize logical_size, qreal device_pixel_ratio) {
  const QString path = ExistingResource(name);
  if (path.isEmpty() || logical_size.isEmpty() || device_pixel_ratio <= 0) return QPixmap();
  QSvgRenderer renderer(path);
  if (!renderer.isValid()) return QPixmap();
  QPixmap pixmap(int(std::ceil(logical_size.width() * device_pixel_ratio)),
                 int(std::ceil(logical_size.height() * device_pixel_ratio)));
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  renderer.render(&painter);
  painter.end();
  pixmap.setDevicePixelRatio(device_pixel_ratio);
  return pixmap;
}

QIcon SvgIcon(const QString& name) {
  const QString path = ExistingResource(name);
  // Qt's SVG icon engine renders the file at each size and ratio asked.
  return path.isEmpty() ? QIcon() : QIcon(path);
}

}  // namespace morvelo::app
