/*
 * Turns a system-colour index into the RGB value the desktop shows for it, taking fixed colours or
 * the current application palette and falling back to the palette's window colour.
 */
#include "app/desktop_colors.h"

#include <QApplication>
#include <QPalette>

namespace morvelo::app {

ColorRef DesktopSystemColor(int index) {
  const QPalette pal = QApplication::palette();
  QColor resolved;
  switch (index) {
    case 5:  // window
      resolved = Qt::white;
      break;
    case 8:  // window text
      resolved = Qt::black;
      break;
    case 12:  // application workspace
      resolved = pal.color(QPalette::Dark);
      break;
    case 15:  // button face
      resolved = pal.color(QPalette::Button);
      break;
    default:
      resolved = pal.color(QPalette::Window);
      break;
  }
  // Only the red, green and blue channels reach the ColorRef; alpha is dropped.
  return RGBColor(resolved.red(), resolved.green(), resolved.blue());
}

}  // namespace morvelo::app
