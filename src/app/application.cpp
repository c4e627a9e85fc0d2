#include "app/application.h"

#include <QApplication>
#include <QFont>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "app/main_window.h"
#include "app/start_screen.h"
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

constexpr const char* kQuitAfterStartOption = "--quit-after-start";

constexpr const char* kUsage =
    "usage: morvelo [FILE.vnlf]\n"
    "Calligraphy and painting with a pen tablet or the mouse; opens the work FILE.vnlf.\n"
    "  --version            print the version and exit\n"
    "  --help               print this help and exit\n"
    "  --quit-after-start   quit as soon as the main window is shown\n";

}  // namespace

std::optional<int> AnswerInformationOption(int argc, char* argv[]) {
  if (argc != 2) return std::nullopt;
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("morvelo %s\n", MORVELO_VERSION);
    return 0;
  }
  if (std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  return std::nullopt;
}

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
  // Lets the desktop match the windows to the installed entry and its icon.
  app.setDesktopFileName(QStringLiteral(MORVELO_APP_ID));
  app.setWindowIcon(ApplicationIcon());
  InstallLookAndFonts(app);

  QStringList arguments = app.arguments();
  if (!arguments.isEmpty()) arguments.removeFirst();
  const bool quit_after_start = arguments.removeAll(QLatin1String(kQuitAfterStartOption)) > 0;
  MainWindow window(arguments);
  // Without a window manager "maximised" means nothing; start at the size of
  // the work area then.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    window.resize(screen->availableGeometry().size());
  }
  window.showMaximized();
  // exit(), unlike quit(), does not ask the windows first (the start screen
  // would refuse while it fades).
  if (quit_after_start) QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
  return app.exec();
}

}  // namespace morvelo::app
