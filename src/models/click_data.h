#pragma once
// One beat of a section's click track. A click track is a JSON array of these in rising time.
#include "models/json_reader.h"

#include <QList>

#include <optional>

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
    // Whether a track can be followed: its times start at 0 or later, rise from beat to beat,
    // and end within `lengthMs` (the recording's length at the default tempo) when it is known;
    // its beat numbers are not negative. The error says which beat breaks which rule.
    static Result<void> checkTrack(const QList<ClickData>& clicks, std::optional<qint64> lengthMs);

    bool operator==(const ClickData&) const = default;
};

} // namespace quorvel
