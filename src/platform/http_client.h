#pragma once
// HttpClient is the program's one way to talk HTTP: GET with status, headers and body, POST of
// JSON or raw bytes, and download to a file with progress and cancellation. A body that breaks
// off or is shorter than its Content-Length is reported as a failure, never as an answer.
// Every request has a kind, and with it deadlines on the scheduler's clock and a place in its
// host's queue (http_transfers.h); a failure carries its kind (http_failure.h), which callers
// turn into words.
#include "platform/http_deadlines.h"
#include "platform/http_failure.h"
#include "platform/http_transfers.h"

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
// status; otherwise it names what failed (no connection, a cut body, a cancellation) for the
// log, `failure` says which kind of failure it was, and `status` and `body` hold whatever had
// arrived.
struct HttpResponse {
    int status = 0;
    HttpHeaders headers;
    QByteArray body;
    QString error;
    HttpFailure failure = HttpFailure::none;

    bool completed() const { return error.isEmpty(); }
    // A complete answer with status 200.
    bool ok() const { return completed() && status == 200; }
    // The failure of an exchange that did not give a 200 answer: its own, or `status`.
    HttpFailure outcome() const;
    // The outcome in a musician's words (http_failure.h); empty for a 200 answer.
    QString reason() const { return httpFailureReason(outcome(), status); }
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
    HttpFailure failure = HttpFailure::none;

    bool ok() const { return error.isEmpty(); }
    QString reason() const { return httpFailureReason(failure, status); }
};

// How a request is made: its kind (which sets its deadlines), its headers, and a cancel that
// ends it while it waits or runs (it then fails with HttpFailure::cancelled).
struct HttpOptions {
    HttpKind kind = HttpKind::query;
    HttpHeaders headers = {};
    std::shared_ptr<HttpCancel> cancel = {};
};

class Scheduler;

class HttpClient final : public QObject {
    Q_OBJECT
public:
    // With the default deadlines on a clock of its own (Qt's timers).
    HttpClient();
    // The scheduler must outlive the client; tests give a virtual-time one.
    explicit HttpClient(Scheduler& scheduler, HttpDeadlines deadlines = {});
    // Ends every request still waiting or running: each fails with HttpFailure::closing, so
    // that no coroutine waits for ever on an answer that cannot come.
    ~HttpClient() override;

    QCoro::Task<HttpResponse> get(QUrl url, HttpOptions options = {});
    QCoro::Task<HttpResponse> postJson(QUrl url, QByteArray json, HttpOptions options = {});
    QCoro::Task<HttpResponse> postBytes(QUrl url, QByteArray body, QByteArray contentType, HttpOptions options = {});

    // Streams the body of a GET into `filePath`. The file appears (atomically, replacing an
    // earlier one) only when a 200 answer arrived complete; otherwise nothing is written.
    QCoro::Task<HttpDownloadResult> download(QUrl url, QString filePath, HttpProgress progress = {},
                                             std::shared_ptr<HttpCancel> cancel = {},
                                             HttpKind kind = HttpKind::installer);

    // Ends every request waiting or running, each with HttpFailure::closing, and every later
    // one at once: the program's end calls it while the holders that wait for answers still
    // exist, so that their coroutines finish and are freed.
    void closeAll();

    const HttpDeadlines& deadlines() const;
    // The requests waiting or running, oldest first (tests wait on them; log lines name them).
    QList<HttpTransferState> transfers() const;

signals:
    // A request ended, with its failure: none for a complete answer, whatever its status, but
    // `status` for a server error (5xx), which `status` then names. Not emitted for cancelled
    // requests or while the client closes.
    void requestEnded(const QUrl& url, HttpFailure failure, int status);

private:
    enum class Verb { get, post };
    QNetworkRequest _request(const QUrl& url, const HttpHeaders& headers) const;
    QCoro::Task<HttpResponse> _exchange(Verb verb, QUrl url, QByteArray body, QByteArray contentType,
                                        HttpOptions options);
    void _ended(const QUrl& url, HttpFailure failure, int status);

    std::unique_ptr<Scheduler> _ownScheduler;
    std::unique_ptr<QNetworkAccessManager> _manager;
    std::unique_ptr<HttpTransfers> _transfers;
};

} // namespace quorvel
