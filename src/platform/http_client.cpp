#include "platform/http_client.h"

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

} // namespace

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

HttpClient::HttpClient(int transferTimeoutMs)
    : _manager(std::make_unique<QNetworkAccessManager>())
    , _transferTimeoutMs(transferTimeoutMs)
{
}

HttpClient::~HttpClient() = default;

QNetworkRequest HttpClient::_request(const QUrl& url, const HttpHeaders& headers) const
{
    QNetworkRequest request(url);
    request.setTransferTimeout(_transferTimeoutMs);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    return request;
}

QCoro::Task<HttpResponse> HttpClient::_finish(QNetworkReply* reply)
{
    // The reply is owned here: whatever happens below, it is released once we are done.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(
        reply, [](QNetworkReply* r) { r->deleteLater(); });
    co_await reply;
    HttpResponse response;
    response.status = statusOf(*reply);
    response.headers = headersOf(*reply);
    response.body = reply->readAll();
    response.error = incompleteness(*reply, response.body.size());
    if (!response.completed())
        qCWarning(lcHttp).noquote() << reply->operation() << reply->url().toString(QUrl::RemoveQuery)
                                    << "failed:" << response.error;
    co_return response;
}

QCoro::Task<HttpResponse> HttpClient::get(QUrl url, HttpHeaders headers)
{
    co_return co_await _finish(_manager->get(_request(url, headers)));
}

QCoro::Task<HttpResponse> HttpClient::postJson(QUrl url, QByteArray json, HttpHeaders headers)
{
    QNetworkRequest request = _request(url, headers);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    co_return co_await _finish(_manager->post(request, json));
}

QCoro::Task<HttpResponse> HttpClient::postBytes(QUrl url, QByteArray body, QByteArray contentType,
                                                HttpHeaders headers)
{
    QNetworkRequest request = _request(url, headers);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    co_return co_await _finish(_manager->post(request, body));
}

QCoro::Task<HttpDownloadResult> HttpClient::download(QUrl url, QString filePath, HttpProgress progress,
                                                     std::shared_ptr<HttpCancel> cancel)
{
    HttpDownloadResult result;
    if (cancel && cancel->isCancelled()) {
        result.error = QStringLiteral("cancelled");
        co_return result;
    }
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString();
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
        report();
    });
    if (cancel)
        QObject::connect(cancel.get(), &HttpCancel::cancelled, reply, [reply] { reply->abort(); });

    co_await reply;
    // Bytes that arrived together with the finished signal (an aborted reply is closed already).
    if (const QByteArray rest = reply->isOpen() ? reply->readAll() : QByteArray();
        !rest.isEmpty() && writeError.isEmpty()) {
        if (file.write(rest) != rest.size())
            writeError = file.errorString();
        else
            result.bytes += rest.size();
        if (writeError.isEmpty() && !(cancel && cancel->isCancelled()))
            report();
    }
    QObject::disconnect(reply, nullptr, nullptr, nullptr);

    result.status = statusOf(*reply);
    if (cancel && cancel->isCancelled())
        result.error = QStringLiteral("cancelled");
    else if (!writeError.isEmpty())
        result.error = writeError;
    else if (const QString broken = incompleteness(*reply, result.bytes); !broken.isEmpty())
        result.error = broken;
    else if (result.status != 200)
        result.error = QStringLiteral("HTTP status %1").arg(result.status);

    if (result.ok() && !file.commit())
        result.error = file.errorString();
    if (!result.ok()) {
        file.cancelWriting();
        qCWarning(lcHttp).noquote() << "download" << url.toString(QUrl::RemoveQuery) << "failed:" << result.error;
    }
    co_return result;
}

} // namespace quorvel
