/*
 * Reads the library list, a single score and the newest version record from the content service
 * and turns the answers into typed values. The reads share one path: queryUrl makes the address,
 * the HTTP client fetches it, the exchange must have completed with status 200, resultOf takes out
 * the "result" member, and the type's own fromJson decodes it. A step that fails ends the read
 * with an empty value or, from loadLibrary, a reason. The draft read uses _fetchScoreDocument too,
 * passing its own headers, so a change there affects both kinds of score read.
 */
#include "services/sanity_service.h"

#include "models/json_reader.h"
#include "platform/background_work.h"

#include <QCoroFuture>
#include <QLoggingCategory>

namespace quorvel {

Q_LOGGING_CATEGORY(lcSanity, "quorvel.sanity")

const QString SanityService::libraryQuery = QStringLiteral(
    "*[_type == \"score\" && private != true && complete>0] | order(title asc)"
    "{_id,_updatedAt,_rev,composer,instrument,key,pathName,private,ready,complete,shortTitle,"
    "'slug': slug.current, layers}");

// The closing [0] makes the result one object instead of an array, and null when nothing matches,
// which getOnlineVersion turns away as not an object.
const QString SanityService::versionQuery
    = QStringLiteral("*[_type == \"app_version\" && test != true] | order(build desc)[0]");

namespace {

// Appended to the filter built by queryScore. The quoted names flatten nested values into plain
// members: slug.current arrives as "slug", and the arrow follows the reference to the asset to
// fetch its url.
const QString scoreProjection = QStringLiteral(
    "{_id,_updatedAt,_rev,composer,instrument,price_id,price,key,about,movements,pathName,ready,"
    "shortTitle,tips,audio_format,'slug': slug.current,title,"
    "'full_score_url':full_score_download.asset->url,'piano_score_url':piano_score_download.asset->url,"
    " layers}");

void logError(const QString& text)
{
    qCWarning(lcSanity).noquote() << QStringLiteral("Error: ") + text;
}

// The "result" of a query answer, or the error that kept it from being read.
Result<Json> resultOf(const HttpResponse& response)
{
    Result<Json> answer = parseJsonText(response.text().toUtf8());
    if (!answer)
        return fail(answer.error());
    if (!answer->is_object())
        return fail(QStringLiteral("answer is not a JSON object"));
    const auto found = answer->find("result");
    if (found == answer->end())
        return fail(QStringLiteral("answer has no result"));
    // Moves the subtree out of the parsed answer instead of copying it, which is why the answer
    // above is not const.
    return Json(std::move(*found));
}

} // namespace

SanityService::SanityService(HttpClient& http, Settings settings)
    : _http(http)
    , _settings(std::move(settings))
{
}

QUrl SanityService::queryUrl(const QString& query) const
{
    // Form encoding: spaces travel as "+", "*" stays as it is, everything reserved is
    // percent-encoded.
    QByteArray encoded = QUrl::toPercentEncoding(query, "*");
    // Only encoded spaces can match here, because a literal percent sign has already become %25
    // and a literal plus %2B. For example *[_id == 'a'] becomes *%5B_id+%3D%3D+%27a%27%5D.
    encoded.replace("%20", "+");
    QString base = _settings.cmsApiBase;
    while (base.endsWith(u'/'))
        base.chop(1);
    // The text is already encoded, so it is parsed as such; strict mode gives an invalid URL for
    // malformed input where the tolerant mode would try to repair it.
    return QUrl::fromEncoded(base.toUtf8() + "/v2024-12-20/data/query/production?query=" + encoded,
                             QUrl::StrictMode);
}

QString SanityService::queryScore(const QString& id)
{
    QString literal = id;
    // Backslashes must be doubled before quotes are escaped. The id a'b becomes a\'b; in the other
    // order the added backslash would itself be doubled and the quote would end the literal.
    literal.replace(u'\\', QStringLiteral("\\\\"));
    literal.replace(u'\'', QStringLiteral("\\'"));
    return QStringLiteral("*[_type == \"score\" && _id == '") + literal + QStringLiteral("'] ") + scoreProjection;
}

QCoro::Task<QList<LibraryItem>> SanityService::fetchLibrary()
{
    Result<QList<LibraryItem>> items = co_await loadLibrary();
    // The reason is dropped here, so a caller cannot tell a failed read from an empty library;
    // loadLibrary is the one to use when that matters.
    co_return items ? std::move(items).value() : QList<LibraryItem>();
}

QCoro::Task<Result<QList<LibraryItem>>> SanityService::loadLibrary(std::shared_ptr<HttpCancel> cancel)
{
    HttpOptions options;
    options.cancel = std::move(cancel);
    const HttpResponse response = co_await _http.get(queryUrl(libraryQuery), std::move(options));
    // A completed exchange may still carry a refusal, so the status is checked separately below.
    if (!response.completed()) {
        logError(response.error);
        co_return fail(response.reason());
    }
    if (response.status != 200) {
        qCWarning(lcSanity).noquote() << response.text();
        co_return fail(response.reason());
    }
    // A library of many scores is tens of milliseconds of decoding: on a worker.
    QFuture<Result<QList<LibraryItem>>> reading = runInBackground([response]() -> Result<QList<LibraryItem>> {
        // The response is the lambda's own copy, so the worker does not reach into the coroutine's
        // frame. Errors travel back as values and are logged after the await.
        const Result<Json> result = resultOf(response);
        if (!result)
            return fail(result.error());
        if (!result->is_array())
            return fail(QStringLiteral("result: expected array"));
        QList<LibraryItem> items;
        items.reserve(qsizetype(result->size()));
        // Zero-based position for the error text: a bad third element is reported as "result[2]:
        // ...".
        qsizetype index = 0;
        for (const Json& element : *result) {
            Result<LibraryItem> item = LibraryItem::fromJson(element);
            // One bad element empties the whole list rather than showing a partial library.
            if (!item)
                return fail(QStringLiteral("result[%1]: %2").arg(index).arg(item.error()));
            items.append(std::move(item).value());
            ++index;
        }
        return items;
    });
    Result<QList<LibraryItem>> items = co_await reading;
    if (!items) {
        logError(items.error());
        // The decoding detail goes to the log only; the caller gets the general text for
        // unexpected content.
        co_return fail(httpFailureReason(HttpFailure::unexpectedContent));
    }
    co_return items;
}

QCoro::Task<std::optional<InitScore>> SanityService::fetchScore(QString id)
{
    co_return co_await _fetchScoreDocument(id, {});
}

QCoro::Task<std::optional<InitScore>> SanityService::_fetchScoreDocument(QString id, HttpHeaders headers)
{
    HttpOptions options;
    options.headers = std::move(headers);
    const HttpResponse response = co_await _http.get(queryUrl(queryScore(id)), std::move(options));
    if (!response.completed()) {
        logError(response.error);
        co_return std::nullopt;
    }
    if (response.status != 200)
        co_return std::nullopt;
    const Result<Json> result = resultOf(response);
    if (!result) {
        logError(result.error());
        co_return std::nullopt;
    }
    // An id that matches nothing is answered with status 200 and an empty array, because the query
    // filters without picking an element.
    if (!result->is_array() || result->empty()) {
        logError(QStringLiteral("no score document with id %1").arg(id));
        co_return std::nullopt;
    }
    Result<InitScore> score = InitScore::fromJson(result->front());
    if (!score) {
        logError(score.error());
        co_return std::nullopt;
    }
    co_return std::move(score).value();
}

QCoro::Task<std::optional<AppVersionInfo>> SanityService::getOnlineVersion()
{
    const HttpResponse response = co_await _http.get(queryUrl(versionQuery));
    if (!response.completed()) {
        logError(response.error);
        co_return std::nullopt;
    }
    if (response.status != 200) {
        qCWarning(lcSanity).noquote() << QStringLiteral("Sanity Error: %1 %2").arg(response.status).arg(response.text());
        co_return std::nullopt;
    }
    const Result<Json> result = resultOf(response);
    if (!result) {
        logError(result.error());
        co_return std::nullopt;
    }
    if (!result->is_object()) {
        logError(QStringLiteral("result: expected object"));
        co_return std::nullopt;
    }
    Result<AppVersionInfo> info = AppVersionInfo::fromJson(*result);
    if (!info) {
        logError(info.error());
        co_return std::nullopt;
    }
    co_return std::move(info).value();
}

} // namespace quorvel
