/*
 * Answers information-only options before QApplication exists, otherwise runs the GUI.
 */
#include <QApplication>

#include "app/application.h"

int main(int argc, char* argv[]) {
  if (const auto answered = morvelo::app::AnswerInformationOption(argc, argv)) return *answered;
  QApplication app(argc, argv);
  return morvelo::app::RunApplication(app);
}
