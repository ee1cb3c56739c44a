#pragma once
// Reference from a movement to the score document it belongs to: {"_ref": id}.
#include "models/json_reader.h"

#include <QString>

namespace quorvel {

struct ScoreRef {
    QString ref;

    static Result<ScoreRef> fromJson(const Json& json);
    // Throwing form for the readers of enclosing records.
    static ScoreRef read(const Json& json, const QString& path);
    Json toJson() const;

    bool operator==(const ScoreRef&) const = default;
};

} // namespace quorvel
