/*
 * Exercises the online update check, the update dialog and the tablet registry download against a
 * local ReferenceService whose address is placed in environment variables, so every request stays
 * on this machine. The answers test feeds fixed reply texts to UpdateCheck and lets a timer read
 * and cancel the modal dialog. It then checks the Finished flag, how often the program-end
 * callback ran, and the path and headers the service recorded. downloadButton drives
 * UpdateDialog::Download with a recording opener, first without an updater and then with an
 * executable updater script. registryFileDownload checks the written file and the opener call,
 * then repeats the download against a port that refuses connections.
 */
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/online/service_addresses.h"
#include "app/online/tablet_registry_download.h"
#include "app/online/update_check.h"
#include "app/online/update_dialog.h"
#include "online_test_service.h"

using namespace morvelo;
using namespace morvelo::app;

namespace {

// What InspectAndCancel read from the dialog, kept so the test body can check it after the modal
// loop has returned.
struct SeenDialog {
  bool seen = false;
  QString current, latest;
  bool forced_notice = false;
  bool download_enabled = false;
};

// Reads the update dialog once it is up, then presses "取消".
void InspectAndCancel(SeenDialog* seen) {
  // The dialog may not be up yet when this first runs, so it polls every 20 ms until an
  // UpdateDialog is the active modal widget.
  auto* form = qobject_cast<UpdateDialog*>(QApplication::activeModalWidget());
  if (form == nullptr) {
    QTimer::singleShot(20, [seen] { InspectAndCancel(seen); });
    return;
  }
  seen->seen = true;
  seen->current = form->findChild<QLabel*>("currentVersion")->text();
  seen->latest = form->findChild<QLabel*>("newVersion")->text();
  // isVisibleTo(form) reports whether the notice is shown within the dialog, whatever the state of
  // the window itself at this moment.
  seen->forced_notice = form->findChild<QLabel*>("forcedUpdateNotice")->isVisibleTo(form);
  seen->download_enabled = form->findChild<QPushButton*>("downloadButton")->isEnabled();
  // Cancelling ends the dialog's modal loop, so the check can go on and emit Finished.
  form->findChild<QPushButton*>("cancelButton")->click();
}

}  // namespace

class OnlineUpdateTest : public QObject {
  Q_OBJECT

 private slots:
  void answers_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("forced");
    QTest::addColumn<QString>("latest");
    // Columns: the reply text the service returns, whether a dialog is expected, whether it is
    // forced (the program-end callback then runs once), and the version the dialog must show as
    // latest. The forced and optional rows differ in the last field, R against N, and the optional
    // reply ends with CRLF.
    QTest::newRow("forced") << "2.1.0.0=x_http://h/u.exe=R" << true << true << "2.1.0.0";
    QTest::newRow("optional") << "2.1.0.0=http://h/u.exe=N\r\n" << true << false << "2.1.0.0";
    // An empty reply and "0" give no dialog and Finished(false).
    QTest::newRow("empty") << "" << false << false << "";
    QTest::newRow("zero") << "0" << false << false << "";
  }
  void answers() {
    QFETCH(QString, answer);
    QFETCH(bool, shown);
    QFETCH(bool, forced);
    QFETCH(QString, latest);
    ReferenceService service;
    QVERIFY(service.Start({"--update-reply", answer}));
    // Points the update check at the local service instead of a real one.
    qputenv("MORVELO_UPDATE_URL", service.Base().toUtf8());

    int ended = 0;
    // Same field order as UpdateActions in downloadButton: no updater path, a counter for program
    // end, and no opener.
    UpdateCheck check(nullptr, {QString(), [&] { ++ended; }, {}});
    QSignalSpy finished(&check, &UpdateCheck::Finished);
    SeenDialog seen;
    // A zero-delay timer only fires once events are processed, that is inside the dialog's modal
    // loop or finished.wait, so the inspection runs while the check is under way.
    QTimer::singleShot(0, [&] { InspectAndCancel(&seen); });
    check.Start();
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished[0][0].toBool(), shown);
    QCOMPARE(seen.seen, shown);
    // A forced update ends the program even though its dialog was cancelled.
    QCOMPARE(ended, forced ? 1 : 0);
    if (shown) {
      QCOMPARE(seen.current, QString("2.0.0.6"));
      QCOMPARE(seen.latest, latest);
      QCOMPARE(seen.forced_notice, forced);
      QVERIFY(seen.download_enabled);
    }
    const QJsonObject request = service.LastRequest();
    // The check sends the program version as Morvelov along with empty r and mac parameters.
    QCOMPARE(request["path"].toString(), QString("/?Morvelov=2.0.0.6&r=&mac="));
    QCOMPARE(ReferenceService::Header(request, "User-Agent"), ProgramUserAgent());
    QCOMPARE(ReferenceService::Header(request, "Accept"), QString("text/html, */*"));
  }

  void downloadButton() {
    QTemporaryDir dir;
    const QString updater = dir.filePath("MorveloUpdate");
    const QString args_file = dir.filePath("args");
    QList<QUrl> opened;
    int ended = 0;
    UpdateActions actions{updater, [&] { ++ended; },
                          [&](const QUrl& url) {
                            opened << url;
                            return true;
                          }};

    // Without the updater the address goes to the browser, and only a web
    // address does; the dialog stays.
    {
      // The part before "_" is passed to the updater as its argument and the rest is the address.
      // Here there is no updater file yet, so Download hands the address to the opener.
      UpdateDialog form(nullptr, ParseUpdateReply("2.1=x_http://h/u.exe=N"), actions);
      form.Download();
      // A file: address never reaches the opener, so opened holds only the http address.
      UpdateDialog local(nullptr, ParseUpdateReply("2.1=x_file:///etc/passwd=N"), actions);
      local.Download();
    }
    QCOMPARE(opened, QList<QUrl>{QUrl("http://h/u.exe")});
    QCOMPARE(ended, 0);

    // With it, the updater gets the address and the argument, and the program ends.
    QFile script(updater);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script writes "$1|$2" to a temporary file and renames it, so args_file only appears once
    // it is complete and QTRY_VERIFY cannot read it half written.
    script.write(QString("#!/bin/sh\nprintf '%s|%s' \"$1\" \"$2\" > '%1.tmp' && mv '%1.tmp' '%1'\n")
                     .arg(args_file)
                     .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    UpdateDialog form(nullptr, ParseUpdateReply("2.1=a b_http://h/u v.exe=N"), actions);
    form.Download();
    // Program end has already been requested when Download returns, while the updater runs on its
    // own; hence the wait for the file.
    QCOMPARE(ended, 1);
    QTRY_VERIFY(QFile::exists(args_file));
    QFile args(args_file);
    QVERIFY(args.open(QIODevice::ReadOnly));
    QCOMPARE(args.readAll(), QByteArray("http://h/u v.exe|a b"));
  }

  void registryFileDownload() {
    ReferenceService service;
    QVERIFY(service.Start());
    QTemporaryDir temp;
    qputenv("MORVELO_DOWNLOAD_URL", service.Base().toUtf8());
    QList<QUrl> opened;
    auto open = [&](const QUrl& url) {
      opened << url;
      return true;
    };
    auto* download = new TabletRegistryDownload(nullptr, temp.path(), open);
    const QString path = download->FilePath();
    QSignalSpy finished(download, &TabletRegistryDownload::Finished);
    download->Start();
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished[0][0].toBool(), true);
    // On success the file is written as wintabInit.reg in the given folder, and its local-file URL
    // is passed to the opener.
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(temp.filePath("wintabInit.reg"))});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("Windows Registry Editor Version 5.00"));

    // No service: nothing is written or opened, and nothing is said.
    QTcpServer closed;
    // Listening and then closing leaves a local port with nothing behind it, so the download's
    // connection is refused.
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    qputenv("MORVELO_DOWNLOAD_URL",
            QString("http://127.0.0.1:%1").arg(closed.serverPort()).toUtf8());
    closed.close();
    QTemporaryDir empty;
    auto* failing = new TabletRegistryDownload(nullptr, empty.path(), open);
    QSignalSpy failed(failing, &TabletRegistryDownload::Finished);
    failing->Start();
    QVERIFY(failed.wait(10000));
    QCOMPARE(failed[0][0].toBool(), false);
    // The failed download adds nothing to opened, which still holds only the first URL.
    QCOMPARE(opened.size(), 1);
    QVERIFY(!QFile::exists(empty.filePath("wintabInit.reg")));
  }
};

QTEST_MAIN(OnlineUpdateTest)
#include "online_update_test.moc"
