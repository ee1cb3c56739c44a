// The authoring writes of the content service client: a new movement in a score's draft, its
// sections with their page images uploaded one after another, the draft made available when
// there is none, and its publication. Every write carries the token in its Authorization
// header and nowhere else; answers are logged, requests never are.
#include "services/sanity_service.h"

#include "models/json_reader.h"
#include "models/json_writer.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUuid>

namespace quorvel {

// The same category name as in the reading half, so one logging rule governs both. The C++ name
// must differ, because the macro defines a function with external linkage in this namespace.
Q_LOGGING_CATEGORY(lcSanityWrites, "quorvel.sanity")

namespace {

// queryUrl spells out the same version in its own text, so a change here has to be made there as
// well.
const QString apiPath = QStringLiteral("/v2024-12-20");
// A draft is a separate document whose id is the published id with this prefix: score abc has the
// draft drafts.abc. Callers pass the bare id, and the prefix is added where a request is built.
const QString draftPrefix = QStringLiteral("drafts.");

void logWrite(const QString& text)
{
    qCWarning(lcSanityWrites).noquote() << text;
}

QString statusLine(const HttpResponse& response)
{
    return QStringLiteral("Sanity Error: %1 %2").arg(response.status).arg(response.text());
}

// A query-language string literal that no identifier can break out of.
QString quoted(const QString& text)
{
    QString literal = text;
    // Backslashes go first, as in queryScore. Unlike there, the surrounding quotes are added here
    // too, so the result can be placed directly into a query.
    literal.replace(u'\\', QStringLiteral("\\\\"));
    literal.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + literal + u'\'';
}

// Wraps one change in the envelope the mutate address expects; kind "patch" gives
// {"mutations":[{"patch":{...}}]}.
Json oneMutation(const char* kind, Json body)
{
    Json mutation = Json::object();
    mutation[kind] = std::move(body);
    Json mutations = Json::object();
    mutations["mutations"] = Json::array({ std::move(mutation) });
    return mutations;
}

} // namespace

QString SanityService::_apiBase() const
{
    QString base = _settings.cmsApiBase;
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + apiPath;
}

HttpHeaders SanityService::_authorization() const
{
    // Without a token the request goes out unauthorised and the service refuses it, which is
    // logged like any other refusal.
    if (!_settings.cmsToken || _settings.cmsToken->isEmpty())
        return {};
    return { { QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + _settings.cmsToken->toUtf8() } };
}

HttpOptions SanityService::_authorized(HttpKind kind) const
{
    HttpOptions options;
    options.kind = kind;
    options.headers = _authorization();
    return options;
}

QUrl SanityService::mutateUrl(bool returnDocuments) const
{
    // With returnDocuments the answer carries the changed document, which createEmptyMovement
    // writes to the log. The other writes leave it out.
    return QUrl(_apiBase() + QStringLiteral("/data/mutate/production")
                + (returnDocuments ? QStringLiteral("?returnDocuments=true") : QString()));
}

QUrl SanityService::imageUploadUrl() const
{
    return QUrl(_apiBase() + QStringLiteral("/assets/images/production"));
}

QUrl SanityService::actionsUrl() const
{
    return QUrl(_apiBase() + QStringLiteral("/data/actions/production"));
}

Json SanityService::createMovementBody(const QString& scoreId, const QString& movementKey, int movementIndex,
                                       const QString& title)
{
    Json movement = Json::object();
    // setSectionsBody finds the movement again by this key, so the two calls must be given the
    // same one.
    movement["_key"] = toJsonValue(movementKey);
    movement["_type"] = "movement";
    // Only a field of the movement; it does not decide the place in the array, which the insert
    // below sets.
    movement["index"] = movementIndex;
    movement["title"] = toJsonValue(title);
    movement["sections"] = Json::array();
    Json insert = Json::object();
    // Index -1 means the last element, so the new movement goes to the end of the list.
    insert["after"] = "movements[-1]";
    insert["items"] = Json::array({ std::move(movement) });
    Json patch = Json::object();
    patch["id"] = toJsonValue(draftPrefix + scoreId);
    patch["insert"] = std::move(insert);
    return oneMutation("patch", std::move(patch));
}

Json SanityService::setSectionsBody(const QString& scoreId, const QString& movementKey, const QList<Json>& sections)
{
    Json list = Json::array();
    for (const Json& section : sections)
        list.push_back(section);
    Json set = Json::object();
    // The path selects the movement by key instead of by position, so it still fits when the order
    // of movements changes: movements[_key == "movement_1700000000000"].sections. The set replaces
    // the whole list, so repeating the write does not add sections twice.
    set[QStringLiteral("movements[_key == \"%1\"].sections").arg(movementKey).toStdString()] = std::move(list);
    Json patch = Json::object();
    patch["id"] = toJsonValue(draftPrefix + scoreId);
    patch["set"] = std::move(set);
    return oneMutation("patch", std::move(patch));
}

// Carries only the two ids, for instance drafts.abc and abc. What gets published is therefore the
// draft as the service holds it at that moment, including edits made elsewhere.
Json SanityService::publishBody(const QString& scoreId)
{
    Json action = Json::object();
    action["actionType"] = "sanity.action.document.publish";
    action["draftId"] = toJsonValue(draftPrefix + scoreId);
    action["publishedId"] = toJsonValue(scoreId);
    Json body = Json::object();
    body["actions"] = Json::array({ std::move(action) });
    return body;
}

// Goes by the name alone and does not look at the bytes. Page.PNG gives image/png, while an
// unknown or missing extension, as in page.tif, falls back to image/jpeg.
QByteArray SanityService::imageMediaType(const QString& filePath)
{
    const QString name = filePath.toLower();
    if (name.endsWith(QStringLiteral(".jpg")) || name.endsWith(QStringLiteral(".jpeg")))
        return QByteArrayLiteral("image/jpeg");
    if (name.endsWith(QStringLiteral(".png")))
        return QByteArrayLiteral("image/png");
    if (name.endsWith(QStringLiteral(".gif")))
        return QByteArrayLiteral("image/gif");
    if (name.endsWith(QStringLiteral(".webp")))
        return QByteArrayLiteral("image/webp");
    return QByteArrayLiteral("image/jpeg");
}

QCoro::Task<std::optional<InitScore>> SanityService::fetchDraftScore(QString id)
{
    // The token is needed because the service does not show drafts to unauthorised reads; the
    // decoding is the same as for a published score.
    co_return co_await _fetchScoreDocument(draftPrefix + id, _authorization());
}

// Asks for the draft and the published score in one request, returns at once when the draft
// exists, and otherwise writes the copy. The writes that patch the draft depend on this having
// succeeded, since a patch needs an existing document.
QCoro::Task<bool> SanityService::ensureDraft(QString scoreId)
{
    // Of the draft only the id is asked for, as its existence is all that matters; the published
    // document comes whole because it may be copied. Both arguments go into one arg call, so a
    // "%2" inside the first is not replaced by the second.
    const QString query = QStringLiteral("{\"draft\": *[_id == %1][0]._id, \"published\": *[_id == %2][0]}")
                              .arg(quoted(draftPrefix + scoreId), quoted(scoreId));
    // Sent with the token; without it an existing draft would look absent.
    const HttpResponse response = co_await _http.get(queryUrl(query), _authorized());
    if (!response.completed()) {
        logWrite(QStringLiteral("Error reading the draft: ") + response.error);
        co_return false;
    }
    if (response.status != 200) {
        logWrite(statusLine(response));
        co_return false;
    }
    const Result<Json> answer = parseJsonText(response.body);
    // Points into the parsed answer, which therefore has to stay alive for as long as the result
    // is used.
    const Json* result = answer && answer->is_object() && answer->contains("result") ? &answer->at("result") : nullptr;
    if (!result || !result->is_object()) {
        logWrite(QStringLiteral("Error reading the draft: ") + (answer ? QStringLiteral("answer has no result") : answer.error()));
        co_return false;
    }
    if (result->value("draft", Json()).is_string())
        co_return true;
    // With neither a draft nor a published document there is nothing to copy, so the call fails
    // without writing.
    const Json published = result->value("published", Json());
    if (!published.is_object()) {
        logWrite(QStringLiteral("Error reading the draft: no score document with id ") + scoreId);
        co_return false;
    }
    // The draft starts as a copy of the published score, as an editor's first change makes it.
    Json draft = published;
    // These fields describe the published document's own revision and times, and the service sets
    // them anew for the draft. The other fields, _type among them, are kept.
    for (const char* system : { "_rev", "_createdAt", "_updatedAt" })
        draft.erase(system);
    draft["_id"] = toJsonValue(draftPrefix + scoreId);
    // If someone else creates the draft between the read above and this write, createIfNotExists
    // leaves theirs untouched and the request still succeeds.
    const HttpResponse created = co_await _http.postJson(mutateUrl(false), compactJson(oneMutation("createIfNotExists", draft)),
                                                         _authorized());
    if (!created.completed()) {
        logWrite(QStringLiteral("Error creating the draft: ") + created.error);
        co_return false;
    }
    if (created.status != 200) {
        logWrite(statusLine(created));
        co_return false;
    }
    co_return true;
}

QCoro::Task<std::optional<QString>> SanityService::createEmptyMovement(QString scoreId, int movementIndex, QString title)
{
    // The key is made on this side, so it can be returned without being read out of the answer.
    const QString key = QStringLiteral("movement_") + QString::number(QDateTime::currentMSecsSinceEpoch());
    const Json body = createMovementBody(scoreId, key, movementIndex, title);
    const HttpResponse response = co_await _http.postJson(mutateUrl(true), compactJson(body), _authorized());
    if (!response.completed()) {
        logWrite(QStringLiteral("Error creating movement: ") + response.error);
        co_return std::nullopt;
    }
    if (response.status != 200) {
        logWrite(statusLine(response));
        co_return std::nullopt;
    }
    qCInfo(lcSanityWrites).noquote() << QStringLiteral("Created Movement: ") + response.text();
    co_return key;
}

QCoro::Task<std::optional<QString>> SanityService::_uploadImage(QString filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        logWrite(QStringLiteral("Error processing image: ") + file.errorString());
        co_return std::nullopt;
    }
    // The whole image is read into memory and the file closed before the request, so no open file
    // is held while the coroutine is suspended.
    const QByteArray bytes = file.readAll();
    file.close();
    const HttpResponse response = co_await _http.postBytes(imageUploadUrl(), bytes, imageMediaType(filePath),
                                                           _authorized(HttpKind::image));
    if (!response.completed()) {
        logWrite(QStringLiteral("Error processing image: ") + response.error);
        co_return std::nullopt;
    }
    // An upload creates an asset, so 201 counts as success as well as 200.
    if (response.status != 200 && response.status != 201) {
        logWrite(statusLine(response));
        co_return std::nullopt;
    }
    const Result<Json> answer = parseJsonText(response.body);
    if (!answer) {
        logWrite(QStringLiteral("Error processing image: ") + answer.error());
        co_return std::nullopt;
    }
    // The expected form is {"document":{"_id":"image-0a1b-64x32-png"}}, of which the id is
    // returned. An accepted upload without an id is treated as failed, because the section would
    // have nothing to refer to.
    const Json* document = answer->is_object() && answer->contains("document") ? &answer->at("document") : nullptr;
    if (!document || !document->is_object() || !document->value("_id", Json()).is_string()) {
        logWrite(QStringLiteral("Error processing image: the answer names no document _id"));
        co_return std::nullopt;
    }
    co_return QString::fromStdString(document->at("_id").get<std::string>());
}

// Works in two stages: each record is copied and its image uploaded, then one patch writes all the
// sections. A failed upload costs that section its image but does not stop the loop; the return
// value depends on the final patch alone.
QCoro::Task<bool> SanityService::updateMovementSections(QString scoreId, QString movementKey, QList<Json> sections,
                                                        WriteProgress onProgress)
{
    // The progress callback is optional, and calling an empty std::function would throw.
    const auto report = [&](const QString& text, std::optional<double> fraction) {
        if (onProgress)
            onProgress(text, fraction);
    };
    // Only a text that names an existing file is an image to upload.
    const auto imageFile = [](const Json& record) -> std::optional<QString> {
        const auto found = record.find("sectionImage");
        if (found == record.end() || !found->is_string())
            return std::nullopt;
        const QString path = QString::fromStdString(found->get<std::string>());
        return QFileInfo(path).isFile() ? std::optional<QString>(path) : std::nullopt;
    };

    // Counted before any upload begins, so that the progress fractions have a fixed denominator.
    qsizetype imageCount = 0;
    for (const Json& record : std::as_const(sections))
        imageCount += imageFile(record).has_value() ? 1 : 0;
    // Counts successes only, so a failed upload does not advance the bar. With 4 images of which
    // the second fails, the first ends at 0.25, the third runs from 0.25 to 0.5, and the fourth
    // ends at 0.75 instead of 1.0.
    qsizetype uploaded = 0;

    QList<Json> toWrite;
    toWrite.reserve(sections.size());
    for (const Json& record : std::as_const(sections)) {
        Json copy = record;
        // The service tells array items apart by _key. A key the record already has is kept, so
        // writing the same records again leaves the section's identity unchanged.
        if (!copy.contains("_key"))
            copy["_key"] = toJsonValue(QUuid::createUuid().toString(QUuid::WithoutBraces));
        // Used for the progress text only; a record without a textual name is still written.
        const QString name = copy.value("name", Json()).is_string()
            ? QString::fromStdString(copy.at("name").get<std::string>()) : QString();
        const std::optional<QString> image = imageFile(copy);
        std::optional<QString> assetId;
        if (image) {
            report(QStringLiteral("Uploading image for section: ") + name, double(uploaded) / double(imageCount));
            // Awaited inside the loop, so one upload ends before the next begins and the sections
            // keep their order.
            assetId = co_await _uploadImage(*image);
        }
        if (assetId) {
            // The reference takes the local path's place, so the key order stays as it was.
            Json asset = Json::object();
            // The finished value is {"_type":"image","asset":{"_type":"reference","_ref":id}}, the
            // form in which the service stores an image field.
            asset["_type"] = "reference";
            asset["_ref"] = toJsonValue(*assetId);
            Json reference = Json::object();
            reference["_type"] = "image";
            reference["asset"] = std::move(asset);
            copy["sectionImage"] = std::move(reference);
            report(QStringLiteral("Uploaded image for section: ") + name, double(uploaded + 1) / double(imageCount));
            ++uploaded;
        } else {
            // Keeps a local path that was not uploaded from reaching the service. The member is
            // removed whatever it holds, so a record that already carries a reference object loses
            // it too.
            copy.erase("sectionImage");
        }
        toWrite.append(std::move(copy));
    }

    report(QStringLiteral("Updating movement with sections..."), std::nullopt);
    // Up to this point the draft is unchanged. If the patch fails, the images already uploaded
    // stay on the service, as nothing here removes them.
    const Json body = setSectionsBody(scoreId, movementKey, toWrite);
    const HttpResponse response = co_await _http.postJson(mutateUrl(false), compactJson(body), _authorized());
    if (!response.completed()) {
        logWrite(QStringLiteral("Error updating movement sections: ") + response.error);
        co_return false;
    }
    if (response.status != 200) {
        logWrite(statusLine(response));
        co_return false;
    }
    const Result<Json> answer = parseJsonText(response.body);
    if (!answer) {
        logWrite(QStringLiteral("Error updating movement sections: ") + answer.error());
        co_return false;
    }
    // Status 200 alone is not taken as success: the answer must also hold "results" that are not
    // null. An empty array passes.
    co_return answer->is_object() && answer->contains("results") && !answer->at("results").is_null();
}

QCoro::Task<bool> SanityService::publishDraft(QString scoreId)
{
    const HttpResponse response = co_await _http.postJson(actionsUrl(), compactJson(publishBody(scoreId)),
                                                          _authorized());
    if (!response.completed()) {
        logWrite(QStringLiteral("Error publishing the draft: ") + response.error);
        co_return false;
    }
    if (response.status != 200) {
        logWrite(statusLine(response));
        co_return false;
    }
    const Result<Json> answer = parseJsonText(response.body);
    // The transaction id is taken as the proof of publication; an answer that cannot be parsed, or
    // that lacks the id as text, gives false even with status 200.
    co_return answer && answer->is_object() && answer->value("transactionId", Json()).is_string();
}

} // namespace quorvel
