#pragma once
// Lets integration tests reach the local content service that the content_service CTest
// fixture started: its address, token and data folder (read from content-service.env in the
// build directory), a blocking request helper, and the test controls that make a path answer
// a status, cut its body, stall or trickle. Tests that include it link Qt6::Network.
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>
#include <stdexcept>

namespace quorvel::test::service {

/** The values the fixture wrote; throws when the fixture has not run (tests need FIXTURES content_service). */
inline const QHash<QString, QString>& environment()
{
    static const QHash<QString, QString> values = [] {
        QFile file(QStringLiteral(QUORVEL_BINARY_DIR "/content-service.env"));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("content-service.env is missing: the content_service fixture did not start");
        QHash<QString, QString> read;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const qsizetype equals = line.indexOf('=');
            if (equals > 0)
                read.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
        }
        return read;
    }();
    return values;
}

inline QString value(const char* key)
{
    const QString found = environment().value(QString::fromLatin1(key));
    if (found.isEmpty())
        throw std::runtime_error(std::string("content-service.env has no ") + key);
    return found;
}

/** For example http://127.0.0.1:41234 (no trailing slash). */
inline QString baseUrl() { return value("CONTENT_SERVICE_URL"); }
inline QString token() { return value("CONTENT_SERVICE_TOKEN"); }
/** The service's own copy of tests/fixtures/service-data; its writes land here. */
inline QString dataDir() { return value("CONTENT_SERVICE_DATA"); }
inline QString projectId() { return value("CONTENT_SERVICE_PROJECT"); }
/** The program's settings for this service: storage base and image CDN base end with "/". */
inline QString storageBase() { return value("QUORVEL_STORAGE_BASE"); }
inline QString imageCdnBase() { return value("QUORVEL_IMAGE_CDN_BASE"); }
inline QUrl url(const QString& pathAndQuery) { return QUrl(baseUrl() + pathAndQuery); }

struct Response {
    int status = 0;                       // 0 when no HTTP answer arrived
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QHash<QByteArray, QByteArray> headers; // lower-case names

    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

/**
 * Sends one request and spins a local event loop until it finishes. The transfer timeout only
 * bounds a test that goes wrong (a stalled path gives a timeout error after it).
 */
inline Response send(const QByteArray& verb, QNetworkRequest request, const QByteArray& body = {},
                     int transferTimeoutMs = 10000)
{
    static QNetworkAccessManager manager;
    request.setTransferTimeout(transferTimeoutMs);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    QNetworkReply* reply = manager.sendCustomRequest(request, verb, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    Response response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.error = reply->error();
    response.body = reply->readAll();
    for (const auto& [name, headerValue] : reply->rawHeaderPairs())
        response.headers.insert(name.toLower(), headerValue);
    reply->deleteLater();
    return response;
}

inline Response get(const QString& pathAndQuery)
{
    return send("GET", QNetworkRequest(url(pathAndQuery)));
}

inline QNetworkRequest authorised(const QString& pathAndQuery, const QByteArray& contentType)
{
    QNetworkRequest request(url(pathAndQuery));
    request.setRawHeader("Authorization", "Bearer " + token().toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    return request;
}

inline void control(const QJsonObject& spec)
{
    QNetworkRequest request(url(QStringLiteral("/__test/control")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const Response response = send("POST", request, QJsonDocument(spec).toJson(QJsonDocument::Compact));
    if (response.status != 200)
        throw std::runtime_error("test control refused: " + response.body.toStdString());
}

/** Every request to `path` (the URL path, without the query) answers `status` until reset. */
inline void answerStatus(const QString& path, int status)
{
    control({{"path", path}, {"status", status}});
}

/** Requests to `path` send only the first `bytes` of the body; with `withLength` the full length is announced. */
inline void cutBody(const QString& path, int bytes, bool withLength)
{
    control({{"path", path}, {"cutAfter", bytes}, {"withLength", withLength}});
}

/**
 * Requests to `path` get the first `bytes` of the body (all of it when `bytes` is negative)
 * under a Content-Length of `length`: a short body with a matching length, or a length smaller
 * than the body that is sent.
 */
inline void announceLength(const QString& path, int bytes, int length)
{
    QJsonObject spec {{"path", path}, {"length", length}};
    if (bytes >= 0)
        spec.insert(QStringLiteral("cutAfter"), bytes);
    control(spec);
}

/** Requests to `path` get a 200 answer with this body and content type instead of the file. */
inline void replaceBody(const QString& path, const QString& body, const QString& contentType = QStringLiteral("text/html"))
{
    control({{"path", path}, {"body", body}, {"contentType", contentType}});
}

/** Requests to `path` get no answer at all (the connection stays open until reset). */
inline void stall(const QString& path)
{
    control({{"path", path}, {"stall", true}});
}

/**
 * Requests to `path` get the headers (with the full Content-Length) at once and then the body
 * `bytes` at a time: every `everyMs` on the service's clock, or with 0 only at each release().
 */
inline void trickle(const QString& path, int bytes = 1, int everyMs = 0)
{
    control({{"path", path}, {"trickle", QJsonObject{{"bytes", bytes}, {"everyMs", everyMs}}}});
}

/** Sends the next `bytes` of every open trickled answer of `path`; gives how many got them. */
inline int release(const QString& path, int bytes)
{
    QNetworkRequest request(url(QStringLiteral("/__test/release")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const Response response = send("POST", request, QJsonDocument(QJsonObject{{"path", path}, {"bytes", bytes}}).toJson(QJsonDocument::Compact));
    if (response.status != 200)
        throw std::runtime_error("test release refused: " + response.body.toStdString());
    return response.json().value(QStringLiteral("released")).toInt();
}

/**
 * Requests to `path` get the body in chunks without a Content-Length, so the client cannot know
 * its size. With `cutAfter` >= 0 only that many body bytes come and the closing chunk never
 * does: the connection ends, or with `stall` stays open until reset.
 */
inline void chunked(const QString& path, int cutAfter = -1, bool stall = false)
{
    QJsonObject spec {{"path", path}, {"chunked", true}};
    if (cutAfter >= 0) {
        spec.insert(QStringLiteral("cutAfter"), cutAfter);
        spec.insert(QStringLiteral("stall"), stall);
    }
    control(spec);
}

/**
 * Lifts the control of `path`, drops its stalled connections and forgets its recorded requests.
 * Test executables run side by side against one service: each uses paths of its own and resets
 * only those. Without a path everything is reset (only for a test that owns the whole service).
 */
inline void reset(const QString& path = {})
{
    QNetworkRequest request(url(QStringLiteral("/__test/reset")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const QByteArray body = path.isEmpty() ? QByteArray()
        : QJsonDocument(QJsonObject{{"path", path}}).toJson(QJsonDocument::Compact);
    const Response response = send("POST", request, body);
    if (response.status != 200)
        throw std::runtime_error("test reset failed: " + response.body.toStdString());
}

/** How many stalled or trickled connections to `path` (to any path when empty) the client still holds open. */
inline int stalledConnections(const QString& path = {})
{
    const QString query = path.isEmpty() ? QString()
        : QStringLiteral("?path=") + QString::fromUtf8(QUrl::toPercentEncoding(path));
    return get(QStringLiteral("/__test/stalled") + query).json().value(QStringLiteral("open")).toInt(-1);
}

/**
 * The requests the service saw (since the last reset) whose path starts with `prefix`, oldest
 * first: {method, path, query, authorization (null, true or false), contentType}.
 */
inline QJsonArray requests(const QString& prefix = {})
{
    const QString query = prefix.isEmpty() ? QString()
        : QStringLiteral("?prefix=") + QString::fromUtf8(QUrl::toPercentEncoding(prefix));
    return get(QStringLiteral("/__test/requests") + query).json().value(QStringLiteral("requests")).toArray();
}

} // namespace quorvel::test::service
