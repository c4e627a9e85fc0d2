#pragma once

class QApplication;

namespace morvelo::app {

// The application title every window and message box carries.
inline constexpr const char* kApplicationTitle = "Vornel书法大师V2.0.0.6";

// Sets up the application object, creates the main window from the command
// line and runs the event loop. Returns the exit code.
int RunApplication(QApplication& app);

}  // namespace morvelo::app
