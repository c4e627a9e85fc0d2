#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

namespace morvelo::app {

// Every message box of the program goes through here, so that it always
// carries the application title and so that tests can answer it without a
// nested event loop.
//
// Shows `text` with the given buttons and icon, modal to `parent`, and returns
// the button the user chose.
QMessageBox::StandardButton ShowMessage(QWidget* parent, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::Icon icon);

// Replaces the modal box by a function that sees the text and returns the
// answer; an empty function restores the real box. For tests.
using MessageResponder = std::function<QMessageBox::StandardButton(const QString& text)>;
void SetMessageResponder(MessageResponder responder);

}  // namespace morvelo::app
