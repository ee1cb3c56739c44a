#include "platform/http_client.h"

#include "platform/qt_scheduler.h"

#include <QCoroNetworkReply>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QVariant>
#include <QStringDecoder>

namespace quorvel {

Q_LOGGING_CATEGORY(lcHttp, "quorvel.http")

namespace {

// Qt reports HTTP error statuses (404, 500, ...) as reply errors too; those answers are complete
// and are given to the caller with their status. Everything else means the exchange broke.
bool isStatusError(QNetworkReply::NetworkError error)
{
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

HttpHeaders headersOf(const QNetworkReply& reply)
{
    HttpHeaders headers;
    for (const auto& pair : reply.rawHeaderPairs())
        headers.append({ pair.first, pair.second });
    return headers;
}

// The declared length can only be compared when the bytes we hold are the bytes that were sent;
// a compressed body is unpacked by Qt and its Content-Length counts the packed bytes.
std::optional<qint64> declaredLength(const QNetworkReply& reply)
{
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity")
        return std::nullopt;
    if (!reply.hasRawHeader("Content-Length"))
        return std::nullopt;
    bool ok = false;
    const qint64 length = reply.rawHeader("Content-Length").trimmed().toLongLong(&ok);
    return ok && length >= 0 ? std::optional<qint64>(length) : std::nullopt;
}

// Empty when the reply carries a complete answer of `received` bytes; otherwise what went wrong.
QString incompleteness(const QNetworkReply& reply, qint64 received)
{
    const auto error = reply.error();
    if (error != QNetworkReply::NoError && !isStatusError(error))
        return reply.errorString();
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return QStringLiteral("no HTTP answer");
    if (const auto length = declaredLength(reply); length && *length != received)
        return QStringLiteral("body cut short: %1 of %2 bytes").arg(received).arg(*length);
    return {};
}

int statusOf(const QNetworkReply& reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// The kind of a failure Qt reports (deadlines and cancellations are known before).
HttpFailure failureOf(const QNetworkReply& reply)
{
    switch (reply.error()) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
    case QNetworkReply::UnknownNetworkError:
        return HttpFailure::unreachable;
    case QNetworkReply::TimeoutError:
        return HttpFailure::stalled;
    case QNetworkReply::SslHandshakeFailedError:
        return HttpFailure::secureConnection;
    case QNetworkReply::OperationCanceledError:
        return HttpFailure::cancelled;
    default:
        return HttpFailure::cut;
    }
}

// The response of a request that ended before it was sent.
HttpResponse unsent(const HttpTransferGate& gate)
{
    HttpResponse response;
    response.failure = gate.failure();
    response.error = httpFailureReason(gate.failure());
    return response;
}

// The log text of a failure that a deadline or a cancel caused.
QString failureText(const HttpTransferGate& gate)
{
    const QString reason = httpFailureReason(gate.failure());
    return gate.detail().isEmpty() ? reason : reason + QStringLiteral(" (") + gate.detail() + u')';
}

} // namespace

HttpFailure HttpResponse::outcome() const
{
    if (!completed())
        return failure == HttpFailure::none ? HttpFailure::cut : failure;
    return status == 200 ? HttpFailure::none : HttpFailure::status;
}

std::optional<QByteArray> HttpResponse::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

QString HttpResponse::text() const
{
    QByteArray charset = "UTF-8";
    if (const auto type = header("Content-Type")) {
        for (const QByteArray& part : type->split(';')) {
            const QByteArray trimmed = part.trimmed();
            if (trimmed.toLower().startsWith("charset=")) {
                charset = trimmed.mid(8);
                if (charset.startsWith('"') && charset.endsWith('"') && charset.size() >= 2)
                    charset = charset.mid(1, charset.size() - 2);
            }
        }
    }
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(body);
}

void HttpCancel::cancel()
{
    if (_cancelled)
        return;
    _cancelled = true;
    emit cancelled();
}

HttpClient::HttpClient()
    : _ownScheduler(std::make_unique<QtScheduler>())
    , _manager(std::make_unique<QNetworkAccessManager>())
    , _transfers(std::make_unique<HttpTransfers>(*_ownScheduler, HttpDeadlines {}))
{
}

HttpClient::HttpClient(Scheduler& scheduler, HttpDeadlines deadlines)
    : _manager(std::make_unique<QNetworkAccessManager>())
    , _transfers(std::make_unique<HttpTransfers>(scheduler, deadlines))
{
}

HttpClient::~HttpClient()
{
    // Ended while the managers still stand: the requests' coroutines resume inside.
    _transfers.reset();
}

void HttpClient::closeAll()
{
    _transfers->close();
}

const HttpDeadlines& HttpClient::deadlines() const
{
    return _transfers->deadlines();
}

QList<HttpTransferState> HttpClient::transfers() const
{
    return _transfers->states();
}

void HttpClient::_ended(const QUrl& url, HttpFailure failure, int status)
{
    if (failure == HttpFailure::cancelled || failure == HttpFailure::closing)
        return;
    // A missing file is an answer; a server that fails is not.
    if (failure == HttpFailure::none && status >= 500)
        failure = HttpFailure::status;
    emit requestEnded(url, failure, status);
}

QNetworkRequest HttpClient::_request(const QUrl& url, const HttpHeaders& headers) const
{
    QNetworkRequest request(url);
    // The deadlines are ours, on the scheduler's clock.
    request.setTransferTimeout(0);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    return request;
}

QCoro::Task<HttpResponse> HttpClient::_exchange(Verb verb, QUrl url, QByteArray body, QByteArray contentType,
                                                HttpOptions options)
{
    const std::unique_ptr<HttpTransfers::Ticket> ticket = _transfers->open(url, options.kind, options.cancel);
    HttpTransferGate& gate = ticket->gate();
    if (!gate.isOpen())
        co_await gate.opening();
    if (gate.failure() != HttpFailure::none) {
        qCWarning(lcHttp).noquote() << (verb == Verb::get ? "GET" : "POST") << url.toString(QUrl::RemoveQuery)
                                    << "failed:" << failureText(gate);
        co_return unsent(gate);
    }
    QNetworkRequest request = _request(url, options.headers);
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    QNetworkReply* reply = verb == Verb::get ? _manager->get(request) : _manager->post(request, body);
    // The reply is owned here: whatever happens below, it is released once we are done.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(
        reply, [](QNetworkReply* r) { r->deleteLater(); });
    _transfers->attach(gate, reply, false);
    co_await reply;
    HttpResponse response;
    response.status = statusOf(*reply);
    response.headers = headersOf(*reply);
    response.body = reply->readAll();
    response.error = incompleteness(*reply, response.body.size());
    if (gate.failure() != HttpFailure::none) {
        response.failure = gate.failure();
        response.error = failureText(gate);
    } else if (!response.completed()) {
        response.failure = failureOf(*reply);
    }
    if (!response.completed())
        qCWarning(lcHttp).noquote() << reply->operation() << reply->url().toString(QUrl::RemoveQuery)
                                    << "failed:" << response.error;
    // While the client closes, it is the client that resumed this request.
    if (response.failure != HttpFailure::closing)
        _ended(url, response.failure, response.status);
    co_return response;
}

// Plain functions, not coroutines: the arguments move straight into the exchange's frame.
QCoro::Task<HttpResponse> HttpClient::get(QUrl url, HttpOptions options)
{
    return _exchange(Verb::get, std::move(url), {}, {}, std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::postJson(QUrl url, QByteArray json, HttpOptions options)
{
    return _exchange(Verb::post, std::move(url), std::move(json), QByteArray("application/json"), std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::postBytes(QUrl url, QByteArray body, QByteArray contentType,
                                                HttpOptions options)
{
    return _exchange(Verb::post, std::move(url), std::move(body), std::move(contentType), std::move(options));
}

QCoro::Task<HttpDownloadResult> HttpClient::download(QUrl url, QString filePath, HttpProgress progress,
                                                     std::shared_ptr<HttpCancel> cancel, HttpKind kind)
{
    HttpDownloadResult result;
    if (cancel && cancel->isCancelled()) {
        result.error = QStringLiteral("cancelled");
        result.failure = HttpFailure::cancelled;
        co_return result;
    }
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString();
        result.failure = HttpFailure::localFile;
        co_return result;
    }
    const std::unique_ptr<HttpTransfers::Ticket> ticket = _transfers->open(url, kind, cancel);
    HttpTransferGate& gate = ticket->gate();
    if (!gate.isOpen())
        co_await gate.opening();
    if (gate.failure() != HttpFailure::none) {
        file.cancelWriting();
        result.failure = gate.failure();
        result.error = gate.failure() == HttpFailure::cancelled ? QStringLiteral("cancelled") : failureText(gate);
        qCWarning(lcHttp).noquote() << "download" << url.toString(QUrl::RemoveQuery) << "failed:" << result.error;
        co_return result;
    }
    // A download has a manager of its own, ended with it. Qt keeps the connection of an aborted
    // reply open and hands it to the next request: after a cancel, the server was still sending
    // (or had dropped) that connection, and the next download failed with "Connection closed".
    // Ending the manager ends its connections. The manager owns the reply and goes later, since
    // this coroutine resumes inside the reply's finished signal.
    std::unique_ptr<QNetworkAccessManager, void (*)(QNetworkAccessManager*)> manager(
        new QNetworkAccessManager, [](QNetworkAccessManager* m) { m->deleteLater(); });
    QNetworkReply* reply = manager->get(_request(url, {}));
    _transfers->attach(gate, reply, true);

    QString writeError;
    // Progress is reported from the bytes written, not from downloadProgress: Qt holds that
    // signal back for its first 100 ms and, when the peer gave no length, reports the length
    // as known once the body is complete.
    const auto report = [&] {
        if (!progress)
            return;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        progress(result.bytes, length.isValid() ? length.toLongLong() : -1);
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        const QByteArray chunk = reply->readAll();
        if (!writeError.isEmpty())
            return;
        if (file.write(chunk) != chunk.size()) {
            writeError = file.errorString();
            reply->abort();
            return;
        }
        result.bytes += chunk.size();
        _transfers->received(gate, result.bytes);
        report();
    });

    co_await reply;
    // Bytes that arrived together with the finished signal (an aborted reply is closed already).
    if (const QByteArray rest = reply->isOpen() ? reply->readAll() : QByteArray();
        !rest.isEmpty() && writeError.isEmpty()) {
        if (file.write(rest) != rest.size())
            writeError = file.errorString();
        else
            result.bytes += rest.size();
        if (writeError.isEmpty() && gate.failure() == HttpFailure::none)
            report();
    }
    QObject::disconnect(reply, nullptr, nullptr, nullptr);

    result.status = statusOf(*reply);
    if (gate.failure() == HttpFailure::cancelled) {
        result.error = QStringLiteral("cancelled");
        result.failure = HttpFailure::cancelled;
    } else if (gate.failure() != HttpFailure::none) {
        result.error = failureText(gate);
        result.failure = gate.failure();
    } else if (!writeError.isEmpty()) {
        result.error = writeError;
        result.failure = HttpFailure::localFile;
    } else if (const QString broken = incompleteness(*reply, result.bytes); !broken.isEmpty()) {
        result.error = broken;
        result.failure = reply->error() == QNetworkReply::NoError ? HttpFailure::cut : failureOf(*reply);
    } else if (result.status != 200) {
        result.error = QStringLiteral("HTTP status %1").arg(result.status);
        result.failure = HttpFailure::status;
    }

    if (result.ok() && !file.commit()) {
        result.error = file.errorString();
        result.failure = HttpFailure::localFile;
    }
    if (!result.ok()) {
        file.cancelWriting();
        qCWarning(lcHttp).noquote() << "download" << url.toString(QUrl::RemoveQuery) << "failed:" << result.error;
    }
    if (result.failure != HttpFailure::closing)
        _ended(url, result.failure == HttpFailure::status || result.failure == HttpFailure::localFile
                        ? HttpFailure::none : result.failure, result.status);
    co_return result;
}

} // namespace quorvel
