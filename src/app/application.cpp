#include "app/application.h"

#include <QApplication>
#include <QFont>
#include <QScreen>
#include <QStyleFactory>

#include "app/main_window.h"
#include "core/system/utilities.h"
#include "qttext/qt_text_rasterizer.h"

namespace morvelo::app {

namespace {

constexpr const char* kStyleSheet = R"(
QMainWindow, QWidget#PanelMain { background: #f4f5f7; }
QWidget#PanelToolBar, QWidget#PanelToolBarEx {
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #e9ecf1);
  border-bottom: 1px solid #cfd4dc;
}
QWidget#panelToolbarTop3 { background: #eef0f4; border-right: 1px solid #cfd4dc; }
QToolButton { padding: 2px 4px; border-radius: 3px; }
QToolButton:hover { background: #dde8f7; }
QToolButton:pressed { background: #c5d7f0; }
QMenuBar { background: #fbfbfc; border-bottom: 1px solid #dcdfe4; }
)";

}  // namespace

void InstallLookAndFonts(QApplication& app) {
  app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  app.setStyleSheet(QString::fromUtf8(kStyleSheet));
  // Also maps the face names works and courseware ask for to installed CJK
  // fonts.
  InstallQtTextRasterizer();
}

int RunApplication(QApplication& app) {
  app.setApplicationName(QStringLiteral("Morvelo"));
  app.setApplicationDisplayName(QString::fromUtf8(kApplicationTitle));
  app.setApplicationVersion(QStringLiteral(MORVELO_VERSION));
  InstallLookAndFonts(app);

  QStringList arguments = app.arguments();
  if (!arguments.isEmpty()) arguments.removeFirst();
  MainWindow window(arguments);
  // Without a window manager "maximised" means nothing; start at the size of
  // the work area then.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    window.resize(screen->availableGeometry().size());
  }
  window.showMaximized();
  return app.exec();
}

}  // namespace morvelo::app
