#pragma once
// A local HTTPS server for the service tests (tests/services/https_server.py): fixed answers
// per path, a certificate for 127.0.0.1 made by openssl when the server starts, and a record
// of every request it received.
#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "support/Fixture.h"

namespace klarvesta::testing {

struct RecordedRequest {
    QString method;
    QString path;
    std::vector<std::pair<QString, QString>> headers;
    QByteArray body;

    // The first header of that name (compared without regard to case).
    std::optional<QString> header(const QString& name) const;
};

class HttpsTestServer {
public:
    // `routes` maps a path to {"status": n, "headers": {...}, "body": "...", "delay": seconds}.
    explicit HttpsTestServer(const QJsonObject& routes);
    ~HttpsTestServer();
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    // Empty when the server is running, else what went wrong.
    const QString& startError() const { return startError_; }

    QUrl url(const QString& path) const;
    // The default TLS configuration plus this server's certificate as a trusted authority.
    QSslConfiguration trustingConfiguration() const;
    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requestsFor(const QString& path) const;

private:
    bool makeCertificate();
    bool startServer(const QJsonObject& routes);

    TempDir dir_;
    QProcess server_;
    int port_ = 0;
    QString startError_;
};

}  // namespace klarvesta::testing
