#pragma once
// One beat of a section's click track. A click track is a JSON array of these in rising time.
#include "models/json_reader.h"

#include <QList>

namespace quorvel {

struct ClickData {
    // Milliseconds from the start of the recording at the section's default tempo.
    qint64 time = 0;
    // Number of the beat within its bar; 1 is the first beat.
    int beat = 0;

    static Result<ClickData> fromJson(const Json& json);
    static ClickData read(const Json& json, const QString& path);
    Json toJson() const;

    // A whole click track; an error names the element, e.g. "[3].beat: expected integer".
    static Result<QList<ClickData>> listFromJson(const Json& json);

    bool operator==(const ClickData&) const = default;
};

} // namespace quorvel
