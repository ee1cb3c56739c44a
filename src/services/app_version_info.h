#pragma once
// The record of the latest published application version, as the content service holds it:
// the version text and its change notes.
#include "models/json_reader.h"

#include <QString>
#include <QStringList>

namespace quorvel {

struct AppVersionInfo {
    QString build;
    QStringList changes;

    // "date" must be present as text although it is not kept; "changes" defaults to empty.
    static Result<AppVersionInfo> fromJson(const Json& json);

    bool operator==(const AppVersionInfo&) const = default;
};

} // namespace quorvel
