#include "app/application.h"

#include <QApplication>
#include <QMainWindow>

namespace morvelo::app {

int RunApplication(QApplication& app) {
  app.setApplicationName(QStringLiteral("Morvelo"));
  app.setApplicationDisplayName(QString::fromUtf8(kApplicationTitle));
  app.setApplicationVersion(QStringLiteral(MORVELO_VERSION));

  QMainWindow window;
  window.setWindowTitle(QString::fromUtf8(kApplicationTitle));
  window.showMaximized();
  return app.exec();
}

}  // namespace morvelo::app
