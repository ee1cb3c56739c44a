#pragma once
// HttpClient is the program's one way to talk HTTP: GET with status, headers and body, POST of
// JSON or raw bytes, and download to a file with progress and cancellation. A body that breaks
// off or is shorter than its Content-Length is reported as a failure, never as an answer.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace quorvel {

// One request header; names are compared without regard to case.
using HttpHeader = std::pair<QByteArray, QByteArray>;
using HttpHeaders = QList<HttpHeader>;

// The outcome of one exchange. `error` is empty when a complete answer arrived, whatever its
// status; otherwise it names what failed (no connection, a cut body, a cancellation) and
// `status` and `body` hold whatever had arrived.
struct HttpResponse {
    int status = 0;
    HttpHeaders headers;
    QByteArray body;
    QString error;

    bool completed() const { return error.isEmpty(); }
    // A complete answer with status 200.
    bool ok() const { return completed() && status == 200; }
    std::optional<QByteArray> header(const QByteArray& name) const;
    // The body decoded in the character set the Content-Type names (UTF-8 when it names none).
    QString text() const;
};

// Lets the owner of a download stop it; the download then fails with "cancelled" and leaves
// no file behind.
class HttpCancel : public QObject {
    Q_OBJECT
public:
    void cancel();
    bool isCancelled() const { return _cancelled; }

signals:
    void cancelled();

private:
    bool _cancelled = false;
};

// Called as bytes arrive: received so far, and the total (-1 when the peer did not say).
using HttpProgress = std::function<void(qint64 received, qint64 total)>;

struct HttpDownloadResult {
    int status = 0;
    qint64 bytes = 0;   // bytes written to the file
    QString error;      // empty when the file holds the complete body of a 200 answer

    bool ok() const { return error.isEmpty(); }
};

class HttpClient {
public:
    // `transferTimeoutMs` aborts a request after that long without any data (0: never).
    explicit HttpClient(int transferTimeoutMs = 30000);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    QCoro::Task<HttpResponse> get(QUrl url, HttpHeaders headers = {});
    QCoro::Task<HttpResponse> postJson(QUrl url, QByteArray json, HttpHeaders headers = {});
    QCoro::Task<HttpResponse> postBytes(QUrl url, QByteArray body, QByteArray contentType,
                                        HttpHeaders headers = {});

    // Streams the body of a GET into `filePath`. The file appears (atomically, replacing an
    // earlier one) only when a 200 answer arrived complete; otherwise nothing is written.
    QCoro::Task<HttpDownloadResult> download(QUrl url, QString filePath, HttpProgress progress = {},
                                             std::shared_ptr<HttpCancel> cancel = {});

private:
    QNetworkRequest _request(const QUrl& url, const HttpHeaders& headers) const;
    QCoro::Task<HttpResponse> _finish(QNetworkReply* reply);

    std::unique_ptr<QNetworkAccessManager> _manager;
    int _transferTimeoutMs;
};

} // namespace quorvel
