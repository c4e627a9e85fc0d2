#pragma once

class QApplication;

namespace morvelo::app {

// The application title every window and message box carries.
inline constexpr const char* kApplicationTitle = "Vornel书法大师V2.0.0.6";

// The look of the program: Qt's Fusion style with a light style sheet, and the
// face names works and courseware ask for ("宋体", "楷体_GB2312", ...) mapped
// to installed CJK fonts. Called once before any window is made.
void InstallLookAndFonts(QApplication& app);

// Sets up the application object, creates the main window from the command
// line and runs the event loop. Returns the exit code.
int RunApplication(QApplication& app);

}  // namespace morvelo::app
