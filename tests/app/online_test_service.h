#pragma once

// Starts tools/reference_service.py on a free loopback port for the online
// tests, and reads back what it last received.

#include <QByteArray>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// Non-copyable because it owns the child process and the data directory, and the destructor kills
// the process.
class ReferenceService {
 public:
  ReferenceService() = default;
  ReferenceService(const ReferenceService&) = delete;
  ReferenceService& operator=(const ReferenceService&) = delete;
  ~ReferenceService() { Stop(); }

  // Starts the service with the accounts "dave secret" and "old pass
  // disabled" plus `extra` arguments; false when it did not come up.
  bool Start(const QStringList& extra = {}) {
    // Stopping first lets Start be called again without leaving the earlier process running.
    Stop();
    const QString tools = QStringLiteral(MORVELO_TEST_DATA "/../../tools/");
    // With port 0, the service picks a free port and must print "PORT n" as its first stdout line.
    QStringList args = {tools + "reference_service.py", "--port",     "0",          "--accounts",
                        tools + "accounts.txt",         "--data-dir", m_data.path()};
    args += extra;
    m_process.setProgram(QStringLiteral("python3"));
    m_process.setArguments(args);
    // Stderr is forwarded to the test's stderr, while stdout stays readable for the port line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(5000)) return false;
    QByteArray line;
    // Output may arrive in pieces, so reading repeats until a newline appears. Each wait may take
    // up to 10 s before Start gives up.
    while (!line.contains('\n')) {
      if (!m_process.waitForReadyRead(10000)) return false;
      line += m_process.readAllStandardOutput();
    }
    if (!line.startsWith("PORT ")) return false;
    // "PORT 40123\n" yields 40123. A non-numeric value parses to 0, which fails the check below.
    m_port = line.mid(5).trimmed().toInt();
    return m_port > 0;
  }

  void Stop() {
    if (m_process.state() != QProcess::NotRunning) {
      m_process.kill();
      m_process.waitForFinished(5000);
    }
  }

  QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
  QString DataDir() const { return m_data.path(); }

  // The previous request the service received, as its JSON record.
  QJsonObject LastRequest() {
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(Base() + "/test/last-request")));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonObject record = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return record;
  }

  // The service sends the body base64-encoded inside the JSON record.
  static QByteArray Body(const QJsonObject& record) {
    return QByteArray::fromBase64(record["body"].toString().toLatin1());
  }

  // Headers are [name, value] pairs matched case-insensitively. The first match wins, and a
  // missing header gives an empty string.
  static QString Header(const QJsonObject& record, const QString& name) {
    for (const QJsonValue& pair : record["headers"].toArray()) {
      const QJsonArray items = pair.toArray();
      if (items[0].toString().compare(name, Qt::CaseInsensitive) == 0) return items[1].toString();
    }
    return QString();
  }

 private:
  QProcess m_process;
  QTemporaryDir m_data;
  int m_port = 0;
};
