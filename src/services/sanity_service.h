#pragma once
// The client of the content service: the library list, one score document and the latest
// version record, read with the service's query language. It holds no state of its own, so
// any number of instances may exist; failures become an empty result and a log line.
#include "models/library.h"
#include "models/score.h"
#include "platform/http_client.h"
#include "platform/settings.h"
#include "services/app_version_info.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace quorvel {

class SanityService {
public:
    SanityService(HttpClient& http, Settings settings);

    // Published scores ordered by title; empty on any failure, one bad element included.
    QCoro::Task<QList<LibraryItem>> fetchLibrary();
    // The query text that selects the score with this identifier; the identifier is a quoted
    // literal in which backslashes and single quotes are escaped, so it cannot change the query.
    static QString queryScore(const QString& id);
    QCoro::Task<std::optional<InitScore>> fetchScore(QString id);
    QCoro::Task<std::optional<AppVersionInfo>> getOnlineVersion();

    // The GET address of a query: API base, the query path, and the text as a query component.
    QUrl queryUrl(const QString& query) const;

    static const QString libraryQuery;
    static const QString versionQuery;

private:
    HttpClient& _http;
    Settings _settings;
};

} // namespace quorvel
