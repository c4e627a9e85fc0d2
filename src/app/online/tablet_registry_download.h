#pragma once

// The tablet registry download of the help menu and the start screen:
// downloads "wintabInit.reg" from the download service into the private temporary
// folder and hands the file to the desktop to open. Every failure is silent.
//
//   auto* download = new TabletRegistryDownload(main_window, TempDirectory());
//   download->Start();   // deletes itself when done

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;

namespace morvelo::app {

class TabletRegistryDownload : public QObject {
  Q_OBJECT

 public:
  // `temp_directory`: the private temporary folder with its trailing "/".
  // `open_file`: replaces QDesktopServices::openUrl (for tests).
  TabletRegistryDownload(QObject* parent, QString temp_directory,
                         std::function<bool(const QUrl&)> open_file = {});

  void Start();
  QString FilePath() const { return m_temp_directory + "wintabInit.reg"; }

 signals:
  // When done (the object then deletes itself): whether the file was opened.
  void Finished(bool opened);

 private:
  QString m_temp_directory;
  std::function<bool(const QUrl&)> m_open_file;
  QNetworkAccessManager* m_manager = nullptr;
};

}  // namespace morvelo::app
