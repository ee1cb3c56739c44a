#pragma once
// The client of the content service: the library list, one score document and the latest
// version record, read with the service's query language, and the authoring writes (a new
// movement in a score's draft, its sections with their page images, and the publication of the
// draft). It holds no state of its own, so any number of instances may exist; failures become
// an empty result and a log line. The CMS token travels only in the Authorization header of
// the writes and of the draft read.
#include "models/library.h"
#include "models/score.h"
#include "platform/http_client.h"
#include "platform/settings.h"
#include "services/app_version_info.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace quorvel {

class SanityService {
public:
    SanityService(HttpClient& http, Settings settings);
    // Asks the service these settings name from the next request on.
    void setSettings(Settings settings) { _settings = std::move(settings); }
    // Whether a content service is set up at all: without one nothing is asked of the network.
    bool hasContentService() const { return _settings.hasContentService(); }

    // Published scores ordered by title; empty on any failure, one bad element included.
    QCoro::Task<QList<LibraryItem>> fetchLibrary();
    // The same list, or why there is none in a musician's words ("the server stopped
    // answering"), the details logged. The answer is read on a worker; `cancel` ends the
    // request.
    QCoro::Task<Result<QList<LibraryItem>>> loadLibrary(std::shared_ptr<HttpCancel> cancel = {});
    // The query text that selects the score with this identifier; the identifier is a quoted
    // literal in which backslashes and single quotes are escaped, so it cannot change the query.
    static QString queryScore(const QString& id);
    QCoro::Task<std::optional<InitScore>> fetchScore(QString id);
    QCoro::Task<std::optional<AppVersionInfo>> getOnlineVersion();

    // The GET address of a query: API base, the query path, and the text as a query component.
    QUrl queryUrl(const QString& query) const;

    // --- Authoring writes (sanity_writes.cpp) ---
    // Reports the progress of a write: a text and a fraction 0.0 to 1.0, or none for no bar.
    using WriteProgress = std::function<void(const QString& text, std::optional<double> fraction)>;

    // The score's draft ("drafts." + id), read with the token; nothing when there is none.
    QCoro::Task<std::optional<InitScore>> fetchDraftScore(QString id);
    // Makes sure the score has a draft, creating it as a copy of the published score when it
    // has none (a published draft is gone, so the next write would find nothing to patch).
    QCoro::Task<bool> ensureDraft(QString scoreId);
    // Appends an empty movement to the score's draft; gives its key "movement_<ms since 1970>",
    // or nothing on any failure.
    QCoro::Task<std::optional<QString>> createEmptyMovement(QString scoreId, int movementIndex, QString title);
    // Uploads the page images of the records one after another and sets the movement's
    // sections in the draft. A section whose image is missing or fails to upload is written
    // without one. True when the service accepted the write.
    QCoro::Task<bool> updateMovementSections(QString scoreId, QString movementKey, QList<Json> sections,
                                             WriteProgress onProgress = {});
    // Replaces the published score by its draft and removes the draft, in one transaction.
    QCoro::Task<bool> publishDraft(QString scoreId);

    QUrl mutateUrl(bool returnDocuments) const;
    QUrl imageUploadUrl() const;
    QUrl actionsUrl() const;
    // The request bodies, compact; exposed so that tests can compare what the service receives.
    static Json createMovementBody(const QString& scoreId, const QString& movementKey, int movementIndex,
                                   const QString& title);
    static Json setSectionsBody(const QString& scoreId, const QString& movementKey, const QList<Json>& sections);
    static Json publishBody(const QString& scoreId);
    // The media type of an image file by its extension, compared in lower case.
    static QByteArray imageMediaType(const QString& filePath);

    static const QString libraryQuery;
    static const QString versionQuery;

private:
    QCoro::Task<std::optional<InitScore>> _fetchScoreDocument(QString id, HttpHeaders headers);
    QString _apiBase() const;
    HttpHeaders _authorization() const;
    // A request of `kind` with the Authorization header.
    HttpOptions _authorized(HttpKind kind = HttpKind::query) const;
    // The uploaded image's asset id, or nothing (the reason logged).
    QCoro::Task<std::optional<QString>> _uploadImage(QString filePath);

    HttpClient& _http;
    Settings _settings;
};

} // namespace quorvel
