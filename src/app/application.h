#pragma once

#include <optional>

class QApplication;

namespace morvelo::app {

// The application title every window and message box carries.
inline constexpr const char* kApplicationTitle = "Vornel书法大师V2.0.0.6";

// The look of the program: Qt's Fusion style with a light style sheet, and the
// face names works and courseware ask for ("宋体", "楷体_GB2312", ...) mapped
// to installed CJK fonts. Called once before any window is made.
void InstallLookAndFonts(QApplication& app);

// Answers "--version" or "--help" given as the only argument on standard
// output, before any window system is needed. Returns the exit code when it
// answered, nothing for every other command line.
std::optional<int> AnswerInformationOption(int argc, char* argv[]);

// Sets up the application object, creates the main window from the command
// line and runs the event loop. Returns the exit code. With
// "--quit-after-start" anywhere on the command line the program quits as soon
// as its main window is shown, which checks that an installation starts.
int RunApplication(QApplication& app);

}  // namespace morvelo::app
