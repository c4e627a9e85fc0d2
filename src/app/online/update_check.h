#pragma once

// UpdateCheck: asks the update service once, in the background, whether a
// newer version exists, and shows UpdateDialog when it does.
//
//   UpdateCheck::StartDetached(main_window);   // at the first show; frees itself
//
// The question is GET update-service "/?Morvelov=<version>&r=<drive>&mac=<mac>"
// (drive and machine id are empty on this platform). Every failure is silent.

#include <QObject>

#include "app/online/update_dialog.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace morvelo::app {

class UpdateCheck : public QObject {
  Q_OBJECT

 public:
  explicit UpdateCheck(QWidget* main_window, UpdateActions actions = {});

  // Starts a check that deletes itself when it has finished.
  static void StartDetached(QWidget* main_window);

  // Sends the question; the answer arrives through the event loop.
  void Start();

 signals:
  // After the answer has been handled: whether the dialog was shown.
  void Finished(bool dialog_shown);

 private:
  void ShowUpdate(const UpdateReply& reply);

  QWidget* m_main_window;
  UpdateActions m_actions;
  QNetworkAccessManager* m_manager = nullptr;
};

}  // namespace morvelo::app
