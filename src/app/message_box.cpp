/*
 * Every message box goes through ShowMessage, which asks one process-wide responder first and
 * builds a modal QMessageBox only when none is set.
 */
#include "app/message_box.h"

#include "app/application.h"

namespace morvelo::app {

namespace {
MessageResponder& Responder() {
  static MessageResponder responder;
  return responder;
}
}  // namespace

void SetMessageResponder(MessageResponder responder) { Responder() = std::move(responder); }

QMessageBox::StandardButton ShowMessage(QWidget* parent, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::Icon icon) {
  // A non-empty responder answers at once, with no window or nested event loop.
  if (Responder()) return Responder()(text);
  QMessageBox box(icon, QString::fromUtf8(kApplicationTitle), text, buttons, parent);
  return QMessageBox::StandardButton(box.exec());
}

}  // namespace morvelo::app
