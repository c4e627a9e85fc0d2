/*
 * Drives PublishAction against the reference service: login, saving the preview and work files
 * into a temp directory, the multipart upload, and the next publish address the server returns.
 * Hooks supply the work title and file contents and collect notices, while a login runner either
 * drives the real LoginDialog or returns a chosen reply. Because Execute runs a modal
 * PublishDialog, timer callbacks poll for that dialog and close it either mid-transfer or after
 * the transfer ends. Each test starts its own service, and init resets the counters and lists the
 * hooks fill.
 */
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/message_box.h"
#include "app/online/login_dialog.h"
#include "app/online/publish_action.h"
#include "app/online/publish_dialog.h"
#include "app/online/service_addresses.h"
#include "online_test_service.h"

using namespace morvelo;
using namespace morvelo::app;

namespace {

// Returns an error when the file cannot be opened or fewer bytes are written than given, and an
// empty Status on success.
Status WriteBytes(const std::string& path, const QByteArray& bytes) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    return MakeError(ErrorKind::CannotWrite, "无法写入 " + path);
  return {};
}

// Closes the publish dialog once its transfer runs.
void CloseDialogWhenBusy() {
  // Polls every 20 ms from the event loop that Execute's modal dialog runs, until a busy
  // PublishDialog is the active modal widget.
  auto* form = qobject_cast<PublishDialog*>(QApplication::activeModalWidget());
  if (form != nullptr && form->IsBusy()) {
    form->close();
    return;
  }
  QTimer::singleShot(20, CloseDialogWhenBusy);
}

// Closes the publish dialog once its transfer has ended.
void CloseDialogWhenDone() {
  // The same polling as above, but it closes only once IsBusy is false, so an open dialog left
  // after a failure is shut.
  auto* form = qobject_cast<PublishDialog*>(QApplication::activeModalWidget());
  if (form != nullptr && !form->IsBusy()) {
    form->close();
    return;
  }
  QTimer::singleShot(20, CloseDialogWhenDone);
}

}  // namespace

// Each test builds its own service and action. Message, notice and progress texts are collected by
// the hooks and reset in init.
class OnlinePublishTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir m_config;
  // Directory given to PublishAction for its preview and work files.
  QTemporaryDir m_temp;
  QStringList m_messages;
  QStringList m_notes;
  QStringList m_progress;
  int m_logins = 0;
  // Returned by the no_resave hook. A nonzero value also makes save_work_file fail.
  uint8_t m_no_resave = 0;

  // A publish of the work "中文作品" whose login goes through the real login
  // dialog as dave.
  std::unique_ptr<PublishAction> MakeAction(const QString& account_service) {
    // Set before the runner's LoginDialog is built, so its login goes to this service.
    qputenv("MORVELO_ACCOUNT_URL", account_service.toUtf8());
    PublishHooks hooks;
    hooks.work_name = [] { return QStringLiteral("中文作品"); };
    hooks.no_resave = [this] { return m_no_resave; };
    hooks.save_preview = [](const std::string& path) { return WriteBytes(path, "JPEG\r\n--x"); };
    hooks.save_work_file = [this](const std::string& path) -> Status {
      if (m_no_resave != 0) return MakeError(ErrorKind::NotAllowed, "此作品不允许另存。");
      // The explicit length 6 keeps the bytes after the embedded NUL, which a plain C-string
      // constructor would drop.
      return WriteBytes(path, QByteArray("VNLF\0\1", 6));
    };
    hooks.notify = [this](const QString& text) { m_notes << text; };
    auto action = std::make_unique<PublishAction>(nullptr, hooks, m_temp.path().toStdString());
    // Counts logins and logs in through the real dialog as dave. The reply is handed back through
    // the out-parameter and is valid only when the dialog was accepted.
    action->SetLoginRunner([this](QString& reply) {
      ++m_logins;
      LoginDialog form;
      form.findChild<QLineEdit*>("accountEdit")->setText("dave");
      form.findChild<QLineEdit*>("passwordEdit")->setText("secret");
      form.LogIn();
      reply = form.LoginReply();
      return form.result() == QDialog::Accepted;
    });
    connect(action.get(), &PublishAction::UploadProgress, this,
            [this](const QString& text) { m_progress << text; });
    return action;
  }

  bool TempFilesExist(const PublishAction& action) {
    return QFile::exists(QString::fromStdString(action.PreviewPath())) &&
           QFile::exists(QString::fromStdString(action.WorkPath()));
  }

 private slots:
  // No shared service here, because each test needs different service options.
  void initTestCase() {
    qputenv("MORVELO_CONFIG_DIR", m_config.path().toUtf8());
    SetMessageResponder([this](const QString& text) {
      m_messages << text;
      return QMessageBox::Ok;
    });
  }

  void init() {
    m_messages.clear();
    m_notes.clear();
    m_progress.clear();
    m_logins = 0;
    m_no_resave = 0;
  }

  void publishTwiceWithOneLogin() {
    ReferenceService service;
    QVERIFY(service.Start({"--vnls"}));
    auto action = MakeAction(service.Base());

    action->Execute();
    QCOMPARE(m_logins, 1);
    QCOMPARE(m_messages, QStringList());
    QCOMPARE(m_notes, QStringList{QStringLiteral("原创作品提交完毕。")});
    QVERIFY(!QFile::exists(QString::fromStdString(action->PreviewPath())));
    QVERIFY(!QFile::exists(QString::fromStdString(action->WorkPath())));
    QVERIFY(!m_progress.isEmpty());
    // The final progress text is 100.00%. Every text has one to three digits, a dot, two decimals
    // and a percent sign, such as "42.50%".
    QCOMPARE(m_progress.last(), QString("100.00%"));
    for (const QString& text : m_progress)
      QVERIFY2(QRegularExpression("^\\d{1,3}\\.\\d\\d%$").match(text).hasMatch(), qPrintable(text));

    // What arrived: both files under their fixed names, the title in GBK.
    QFile meta(service.DataDir() + "/works/1/meta.json");
    QVERIFY(meta.open(QIODevice::ReadOnly));
    const QJsonObject stored = QJsonDocument::fromJson(meta.readAll()).object();
    QCOMPARE(stored["title"].toString(), QStringLiteral("中文作品"));
    QCOMPARE(stored["image_name"].toString(), QString("dave.jpg"));
    QCOMPARE(stored["data_name"].toString(), QString("dave.vnlf"));
    QCOMPARE(stored["cat"].toString(), QString("0"));
    QFile work(service.DataDir() + "/works/1/dave.vnlf");
    QVERIFY(work.open(QIODevice::ReadOnly));
    QCOMPARE(work.readAll(), QByteArray("VNLF\0\1", 6));
    const QJsonObject upload = service.LastRequest();
    QVERIFY(ReferenceService::Header(upload, "Content-Type")
                .startsWith("multipart/form-data; boundary=---------------------------"));
    QCOMPARE(ReferenceService::Header(upload, "Accept"), QString("text/html, */*"));
    QCOMPARE(ReferenceService::Header(upload, "Accept-Language"), QString("en-us"));
    QCOMPARE(ReferenceService::Header(upload, "User-Agent"), ProgramUserAgent());

    // The answer is the next address, written with "vnls"; the second publish
    // goes there without a login.
    const QString next = action->PublishAddress();
    // The stored address ends in CRLF, so it is trimmed before its path is compared with the
    // second upload's path.
    QVERIFY2(next.startsWith("vnls://127.0.0.1:") && next.endsWith("\r\n"), qPrintable(next));
    // The second Execute goes to the stored address, so m_logins stays 1 and the files land under
    // works/2.
    action->Execute();
    QCOMPARE(m_logins, 1);
    QCOMPARE(m_notes.size(), 2);
    QCOMPARE(service.LastRequest()["path"].toString(), QUrl(next.trimmed()).path());
    QVERIFY(QFile::exists(service.DataDir() + "/works/2/dave.jpg"));
  }

  void cancelKeepsBothFiles() {
    ReferenceService service;
    // The upload delay keeps the transfer busy long enough for CloseDialogWhenBusy to find it.
    QVERIFY(service.Start({"--upload-delay", "5"}));
    auto action = MakeAction(service.Base());
    // A zero-delay timer starts polling once Execute's modal loop runs, because Execute does not
    // return until the dialog closes.
    QTimer::singleShot(0, CloseDialogWhenBusy);
    action->Execute();
    QCOMPARE(m_messages, QStringList{QStringLiteral("提交已取消。")});
    QCOMPARE(m_notes, QStringList());
    QVERIFY(TempFilesExist(*action));
    QVERIFY(action->PublishAddress().isEmpty());
  }

  void serverErrorKeepsTheDialogAndFiles() {
    ReferenceService service;
    QVERIFY(service.Start({"--login-reply", "PLACEHOLDER"}));
    auto action = MakeAction(service.Base());
    // The runner skips the dialog and returns an address that answers with status 500.
    action->SetLoginRunner([&](QString& reply) {
      reply = service.Base() + "/test/status?code=500";
      return true;
    });
    QTimer::singleShot(0, CloseDialogWhenDone);
    action->Execute();
    QCOMPARE(m_messages.size(), 1);
    // The single failure message ends with CRLF just before the closing bracket.
    QVERIFY2(m_messages[0].startsWith(QStringLiteral("提交失败(")) &&
                 m_messages[0].endsWith(QStringLiteral("\r\n)。")),
             qPrintable(m_messages[0]));
    QVERIFY(TempFilesExist(*action));
    QVERIFY(action->PublishAddress().isEmpty());
  }

  // "vnls" alone and an empty reply are refused before upload with no message. The ADDRESS row is
  // a valid upload address where saving the work fails with the save hook's message.
  void stopsBeforeUploading_data() {
    QTest::addColumn<QString>("login_reply");
    QTest::addColumn<int>("no_resave");
    QTest::addColumn<QString>("message");
    QTest::newRow("four characters") << "vnls" << 0 << "";
    QTest::newRow("empty reply") << "" << 0 << "";
    QTest::newRow("work that cannot be saved")
        << "ADDRESS" << 1 << QStringLiteral("此作品不允许另存。");
  }
  void stopsBeforeUploading() {
    QFETCH(QString, login_reply);
    QFETCH(int, no_resave);
    QFETCH(QString, message);
    ReferenceService service;
    QVERIFY(service.Start());
    auto action = MakeAction(service.Base());
    // The service port is known only after Start, so this token is swapped here for a real upload
    // address.
    if (login_reply == "ADDRESS") login_reply = service.Base() + "/space1/upload/x";
    action->SetLoginRunner([&](QString& reply) {
      reply = login_reply;
      return true;
    });
    m_no_resave = uint8_t(no_resave);
    // A work file left over from an earlier publish must not be sent.
    QVERIFY(WriteBytes(action->WorkPath(), "stale").ok());
    const QJsonObject before = service.LastRequest();
    action->Execute();
    QCOMPARE(m_messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(service.LastRequest(), before);
    QCOMPARE(m_notes, QStringList());
  }

  // Clears the responder, whose lambda captures this fixture.
  void cleanupTestCase() { SetMessageResponder({}); }
};

QTEST_MAIN(OnlinePublishTest)
#include "online_publish_test.moc"
