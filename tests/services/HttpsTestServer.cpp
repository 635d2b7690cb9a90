#include "HttpsTestServer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSslCertificate>

namespace klarvesta::testing {
namespace {

// Every file the server uses lives in the one temporary directory owned by this object, so all of
// them go away with it.
QString inDir(const TempDir& dir, const char* name) { return QString::fromStdString(dir / name); }

}  // namespace

std::optional<QString> RecordedRequest::header(const QString& name) const {
    // A linear scan in recorded order, so with duplicate names the first header wins; an absent
    // name gives nullopt.
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return std::nullopt;
}

HttpsTestServer::HttpsTestServer(const QJsonObject& routes) {
    // The server starts only if the certificate was made; otherwise port_ stays 0 and startError_
    // says why.
    if (makeCertificate()) startServer(routes);
}

HttpsTestServer::~HttpsTestServer() {
    // The child is killed outright, and the wait of up to 5 seconds lets the process end before
    // the object is gone.
    if (server_.state() != QProcess::NotRunning) {
        server_.kill();
        server_.waitForFinished(5000);
    }
}

bool HttpsTestServer::makeCertificate() {
    QProcess openssl;
    // Merging both channels lets the failure message below carry whatever openssl printed on
    // either stream.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(KLARVESTA_TEST_OPENSSL,
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "1",
                   "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                   inDir(dir_, "key.pem"), "-out", inDir(dir_, "cert.pem")});
    // A timeout, a crash and a nonzero exit code all count as failure.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        startError_ = "openssl failed: " + QString::fromUtf8(openssl.readAll());
        return false;
    }
    return true;
}

bool HttpsTestServer::startServer(const QJsonObject& routes) {
    QFile routesFile(inDir(dir_, "routes.json"));
    if (!routesFile.open(QIODevice::WriteOnly) || routesFile.write(QJsonDocument(routes).toJson()) < 0) {
        startError_ = "cannot write the routes file";
        return false;
    }
    routesFile.close();
    // The server's stderr goes straight to the test output, while stdout stays readable here for
    // the PORT line.
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.start(KLARVESTA_TEST_PYTHON, {KLARVESTA_TEST_HTTPS_SERVER, "--cert", inDir(dir_, "cert.pem"), "--key",
                                          inDir(dir_, "key.pem"), "--routes", inDir(dir_, "routes.json"), "--log",
                                          inDir(dir_, "requests.jsonl")});
    // Blocks until the server has written its first output, allowing 10 seconds to launch and 20
    // more to print.
    if (!server_.waitForStarted(10000) || !server_.waitForReadyRead(20000)) {
        startError_ = "the HTTPS server did not start: " + server_.errorString();
        return false;
    }
    QByteArray line = server_.readLine().trimmed();
    // The assignment inside the condition stores the port: "PORT 8443" gives 8443, while a missing
    // or non-numeric value makes toInt() return 0 and fails.
    if (!line.startsWith("PORT ") || (port_ = line.mid(5).toInt()) <= 0) {
        startError_ = "unexpected first line from the HTTPS server: " + QString::fromUtf8(line);
        return false;
    }
    return true;
}

QUrl HttpsTestServer::url(const QString& path) const {
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(port_).arg(path));
}

QSslConfiguration HttpsTestServer::trustingConfiguration() const {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(inDir(dir_, "cert.pem"));
    return configuration;
}

std::vector<RecordedRequest> HttpsTestServer::requests() const {
    std::vector<RecordedRequest> recorded;
    QFile log(inDir(dir_, "requests.jsonl"));
    // Until the server logs its first request the file may not exist, and that yields an empty
    // list.
    if (!log.open(QIODevice::ReadOnly)) return recorded;
    while (!log.atEnd()) {
        // Each line holds one JSON object; a line that fails to parse becomes an empty object and
        // so a request with empty fields.
        QJsonObject entry = QJsonDocument::fromJson(log.readLine()).object();
        RecordedRequest request{entry["method"].toString(), entry["path"].toString(), {},
                                entry["body"].toString().toUtf8()};
        for (const auto& header : entry["headers"].toArray())
            request.headers.emplace_back(header.toArray()[0].toString(), header.toArray()[1].toString());
        recorded.push_back(std::move(request));
    }
    return recorded;
}

std::vector<RecordedRequest> HttpsTestServer::requestsFor(const QString& path) const {
    std::vector<RecordedRequest> matching;
    // requests() builds a new vector on each call, so its elements can be moved out; paths must
    // match exactly, including case.
    for (auto& request : requests())
        if (request.path == path) matching.push_back(std::move(request));
    return matching;
}

}  // namespace klarvesta::testing
