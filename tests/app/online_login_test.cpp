/*
 * Checks the online login path end to end against a local reference service: the raw form POST
 * helper, the login dialog's handling of the account server's replies, and how the remember-me
 * choice is stored in settings and the keyring. Settings go to a temporary config directory and
 * the account URL goes to the shared service, both set through environment variables before any
 * dialog is built. Every message box is captured into a list instead of being shown, so each test
 * checks the exact texts it raised. The list is cleared before each test.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include "app/message_box.h"
#include "app/online/form_post.h"
#include "app/online/login_dialog.h"
#include "app/online/password_keyring.h"
#include "core/system/settings_store.h"
#include "online_test_service.h"

using namespace morvelo;
using namespace morvelo::app;

// Test fixture whose slots Qt Test runs in declaration order, so later tests see settings written
// by earlier ones unless they overwrite them.
class OnlineLoginTest : public QObject {
  Q_OBJECT

 private:
  // Temporary directory used as the config directory, so settings writes never touch the user's
  // real settings.
  QTemporaryDir m_config;
  // Service shared by all tests. Tests that need a custom reply start their own service and point
  // the account URL back here afterwards.
  ReferenceService m_service;
  // Every text passed to the message responder, in order.
  QStringList m_messages;

  // Login requests follow this variable, so switching it redirects the next dialog's request to
  // another service.
  void UseAccountService(const QString& base) { qputenv("MORVELO_ACCOUNT_URL", base.toUtf8()); }

  // A login dialog with the given entries, "确定" pressed.
  bool Login(LoginDialog& form, const QString& user, const QString& password, bool remember) {
    // The controls are found by object name, so renaming them in the dialog breaks every test
    // here.
    form.findChild<QLineEdit*>("accountEdit")->setText(user);
    form.findChild<QLineEdit*>("passwordEdit")->setText(password);
    form.findChild<QCheckBox*>("rememberBox")->setChecked(remember);
    // The result is read straight after LogIn, which relies on LogIn accepting or rejecting the
    // dialog without running an event loop.
    form.LogIn();
    return form.result() == QDialog::Accepted;
  }

 private slots:
  void initTestCase() {
    QVERIFY(m_config.isValid());
    // This must be set before anything reads settings, or the real config directory would be used.
    qputenv("MORVELO_CONFIG_DIR", m_config.path().toUtf8());
    // The responder answers Ok at once, so no modal box blocks the test. It records the text for
    // later comparison.
    SetMessageResponder([this](const QString& text) {
      m_messages << text;
      return QMessageBox::Ok;
    });
    QVERIFY(m_service.Start());
    UseAccountService(m_service.Base());
  }

  // Starting each test with an empty list lets QCOMPARE on m_messages check only that test's
  // messages.
  void init() { m_messages.clear(); }

  // Checks the exact bytes PostForm sends. Spaces become '+', '&' becomes %26, '=' becomes %3D and
  // the non-ASCII name is sent as percent-encoded UTF-8. The body is 42 bytes, so Content-Length
  // must be "42".
  void formRequestOnTheWire() {
    QString response;
    QVERIFY(PostForm(m_service.Base() + "/test/reply?text=ok", {"user", "note", "name"},
                     {"red pen", "a&b=c", QStringLiteral("中")}, "NO", response));
    // The reply text comes back with its line ended by CRLF.
    QCOMPARE(response, QString("ok\r\n"));
    const QJsonObject request = m_service.LastRequest();
    QCOMPARE(request["request_line"].toString(), QString("POST /test/reply?text=ok HTTP/1.1"));
    const QByteArray body = "user=red+pen&note=a%26b%3Dc&name=%E4%B8%AD";
    QCOMPARE(ReferenceService::Body(request), body);
    QCOMPARE(ReferenceService::Header(request, "Content-Type"),
             QString("application/x-www-form-urlencoded"));
    QCOMPARE(ReferenceService::Header(request, "Content-Length"), QString::number(body.size()));
    QCOMPARE(ReferenceService::Header(request, "Accept"), QString("*/*"));
    QCOMPARE(ReferenceService::Header(request, "Connection"), QString("Keep-Alive"));
    QCOMPARE(ReferenceService::Header(request, "User-Agent"), FormPostUserAgent());
    QVERIFY(ReferenceService::Header(request, "Accept-Encoding").contains("gzip"));
    QVERIFY(m_messages.isEmpty());
  }

  // Fifteen redirects are followed but sixteen are not. On failure the output string keeps its
  // prior value ("kept"). A successful empty body replaces it with an empty string. In the gzip
  // row, a%0Ab decompresses to two lines, returned as "a\r\nb\r\n".
  void formRequestOutcomes_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("response");
    QTest::newRow("15 redirects") << "/test/redirect?left=15" << true << "done\r\n";
    QTest::newRow("16 redirects") << "/test/redirect?left=16" << false << "kept";
    QTest::newRow("endless redirects") << "/test/redirect" << false << "kept";
    QTest::newRow("status 500 with a body") << "/test/status?code=500&text=1" << false << "kept";
    QTest::newRow("status 404") << "/test/status?code=404" << false << "kept";
    QTest::newRow("gzip body") << "/test/gzip?text=a%0Ab" << true << "a\r\nb\r\n";
    QTest::newRow("empty body") << "/test/reply?text=" << true << "";
  }
  void formRequestOutcomes() {
    QFETCH(QString, path);
    QFETCH(bool, ok);
    QFETCH(QString, response);
    QString text = "kept";
    QCOMPARE(PostForm(m_service.Base() + path, {"a"}, {"b"}, "NO", text), ok);
    QCOMPARE(text, response);
    // Every failing row, 404 and 500 included, raises exactly one connection-failed message.
    // Successful rows raise none.
    QCOMPARE(m_messages,
             ok ? QStringList() : QStringList{QString::fromUtf8(kConnectionFailedText)});
  }

  // Listening and then closing reserves a loopback port on which nothing listens, so the
  // connection is refused immediately.
  void refusedConnectionShowsTheMessage() {
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    QString text;
    int shown = 0, closed_count = 0;
    // The progress pair is shown once with the fixed wait text and closed once, even though the
    // request fails.
    SetFormPostProgress({[&](const QString& progress) {
                           QCOMPARE(progress, QStringLiteral("正在打开，请稍后..."));
                           ++shown;
                         },
                         [&] { ++closed_count; }});
    QVERIFY(!PostForm(QString("http://127.0.0.1:%1/").arg(port), {}, {}, "", text));
    // This is reset before the test returns, because the callbacks capture shown and closed_count
    // by reference.
    SetFormPostProgress({});
    QCOMPARE(text, QString());
    QCOMPARE(m_messages, QStringList{QString::fromUtf8(kConnectionFailedText)});
    QCOMPARE(shown, 1);
    QCOMPARE(closed_count, 1);
  }

  // Replies are trimmed before they are judged. " -1 " acts as -1. "01" is accepted, so only the
  // exact text "1" counts as the wrong-password reply. An accepted reply is kept trimmed as
  // LoginReply; a rejected one leaves it empty.
  void loginReplies_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("login_reply");
    QTest::newRow("1") << "1\r\n"
                       << false << QStringLiteral("登录失败(用户名，口令不正确)。") << "";
    QTest::newRow("-1 with spaces")
        << " -1 " << false << QStringLiteral("登录失败(用户不存在或者已被禁用)。") << "";
    QTest::newRow("01") << "01" << true << ""
                        << "01";
    QTest::newRow("address") << " vnls://h/up \n"
                             << true << ""
                             << "vnls://h/up";
  }
  void loginReplies() {
    QFETCH(QString, reply);
    QFETCH(bool, accepted);
    QFETCH(QString, message);
    QFETCH(QString, login_reply);
    ReferenceService fixed;
    // A separate service whose login always answers with the row's reply text.
    QVERIFY(fixed.Start({"--login-reply", reply}));
    UseAccountService(fixed.Base());
    LoginDialog form;
    QCOMPARE(Login(form, "dave", "secret", false), accepted);
    // The URL is restored before any QCOMPARE, since a failed comparison returns early and would
    // leave later tests aimed at the stopped service.
    UseAccountService(m_service.Base());
    QCOMPARE(form.LoginReply(), login_reply);
    QCOMPARE(m_messages, message.isEmpty() ? QStringList() : QStringList{message});
    // The login form posts the fields user and passwd, in that order.
    QCOMPARE(ReferenceService::Body(fixed.LastRequest()), QByteArray("user=dave&passwd=secret"));
  }

  // Uses the shared service's accounts. A wrong password gives the first failure text, while a
  // disabled account ("old") and an unknown one both give the second.
  void loginAgainstAccounts() {
    LoginDialog form;
    QVERIFY(!Login(form, "dave", "wrong", false));
    QVERIFY(!Login(form, "old", "pass", false));
    QVERIFY(!Login(form, "nobody", "x", false));
    QCOMPARE(m_messages, (QStringList{QStringLiteral("登录失败(用户名，口令不正确)。"),
                                      QStringLiteral("登录失败(用户不存在或者已被禁用)。"),
                                      QStringLiteral("登录失败(用户不存在或者已被禁用)。")}));
    // The name is sent, stored and shown trimmed.
    QVERIFY(Login(form, "  dave\t", " secret ", false));
    QCOMPARE(form.findChild<QLineEdit*>("accountEdit")->text(), QString("dave"));
    // A successful login answers with an upload address on the same service.
    QVERIFY(form.LoginReply().startsWith(m_service.Base() + "/space1/upload/"));
  }

  // The marker value shows that a refused login leaves the remember setting untouched. The
  // unchanged LastRequest record shows that no request was sent.
  void emptyEntriesAreRefusedWithoutARequest() {
    QVERIFY(WriteSetting("pRememberPassword", "marker").ok());
    LoginDialog form;
    const QJsonObject before = m_service.LastRequest();
    QVERIFY(!Login(form, "  ", "secret", true));
    QVERIFY(!Login(form, "dave", "", true));
    // Both a blank (whitespace-only) name and an empty password give the same message.
    QCOMPARE(m_messages, QStringList(2, QStringLiteral("用户名，口令不能为空，请输入。")));
    QCOMPARE(m_service.LastRequest(), before);
    QCOMPARE(ReadSetting("pRememberPassword", ""), std::string("marker"));
  }

  void rememberSettingsAndStart() {
    // Only exactly "1" fills the dialog at start.
    for (const char* flag : {"1 ", "true"}) {
      QVERIFY(WriteSetting("pRememberPassword", flag).ok());
      QVERIFY(WriteSetting("pUser", "dave").ok());
      LoginDialog form;
      QCOMPARE(form.findChild<QLineEdit*>("accountEdit")->text(), QString());
      QVERIFY(!form.findChild<QCheckBox*>("rememberBox")->isChecked());
    }
    // Unticked: the stored name and password are emptied even when the login fails.
    LoginDialog form;
    QVERIFY(!Login(form, "dave", "wrong", false));
    // The default "x" would come back for a missing key, so an empty result shows the keys are
    // stored with empty values.
    QCOMPARE(ReadSetting("pRememberPassword", ""), std::string("0"));
    QCOMPARE(ReadSetting("pUser", "x"), std::string());
    QCOMPARE(ReadSetting("pPasswd", "x"), std::string());
  }

  void rememberedLoginSurvivesARestart() {
    // A write to the keyring probes whether one is reachable; without one the whole test is
    // skipped.
    if (PasswordKeyring::Write("probe", "probe") != KeyringStatus::Ok)
      QSKIP("no keyring answers in this session");
    PasswordKeyring::Remove("probe");
    {
      LoginDialog form;
      QVERIFY(Login(form, "dave", "secret", true));
    }
    QCOMPARE(ReadSetting("pRememberPassword", ""), std::string("1"));
    QCOMPARE(ReadSetting("pUser", ""), std::string("dave"));
    // The password never reaches the settings file.
    QCOMPARE(ReadSetting("pPasswd", "x"), std::string());
    QFile file(QString::fromStdString(SettingsFilePath()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("secret"));

    // A new dialog reads the stored name and takes the password from the keyring.
    LoginDialog restarted;
    QCOMPARE(restarted.findChild<QLineEdit*>("accountEdit")->text(), QString("dave"));
    QCOMPARE(restarted.findChild<QLineEdit*>("passwordEdit")->text(), QString("secret"));
    QVERIFY(restarted.findChild<QCheckBox*>("rememberBox")->isChecked());

    // A password found in clear in the settings moves into the keyring.
    QVERIFY(WriteSetting("pPasswd", "oldsecret").ok());
    {
      // The migrated dialog must show the password from the settings. After it is destroyed,
      // pPasswd is empty and the keyring holds the password under the name dave.
      LoginDialog migrated;
      QCOMPARE(migrated.findChild<QLineEdit*>("passwordEdit")->text(), QString("oldsecret"));
    }
    QCOMPARE(ReadSetting("pPasswd", "x"), std::string());
    QString moved;
    QCOMPARE(PasswordKeyring::Read("dave", moved), KeyringStatus::Ok);
    QCOMPARE(moved, QString("oldsecret"));

    // Unticking forgets the password in the keyring too.
    QVERIFY(Login(restarted, "dave", "secret", false));
    QString password;
    QCOMPARE(PasswordKeyring::Read("dave", password), KeyringStatus::NotFound);
  }

  // Clears the responder, whose lambda captures this fixture.
  void cleanupTestCase() { SetMessageResponder({}); }
};

QTEST_MAIN(OnlineLoginTest)
#include "online_login_test.moc"
