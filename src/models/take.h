#pragma once
// A take: one play of a section recorded against its accompaniment, and everything it was made
// with, so that listening back plays the same recording at the same tempo with the same stems
// and levels, aligned to the frame. The audio lies beside the record as FLAC; the record is its
// JSON form, kept in the file "<id>.json".
#include "models/result.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quorvel {

// One stem that played under the take, at its level.
struct TakeStem {
    QString layerName;
    QString address;
    double volume = 1.0;

    bool operator==(const TakeStem&) const = default;
};

// The accompaniment as it sounded: the full mix at its level (0.0 while the stems were heard
// instead), and the stems, if any played.
struct TakeAccompaniment {
    QString address;
    double volume = 1.0;
    bool layersEnabled = false;
    QList<TakeStem> stems;
    // The orchestra's tuning it sounded at (A in Hz): the take's frames line up with the
    // accompaniment played at it. Stored under "tuning", null for 440 (and absent in records
    // written before tunings were kept).
    int tuningHz = 440;

    bool operator==(const TakeAccompaniment&) const = default;
};

struct Take {
    // The file stem of the take's audio and record; unique within its section's folder.
    QString id;
    // "Allegro · 84 bpm · 14:03" until the user renames it.
    QString name;
    bool starred = false;
    QString scoreId;
    QString movementKey;
    QString sectionKey;
    QString sectionName;
    int tempo = 0;
    // Local time, as every date the program shows.
    QDateTime recordedAt;
    int sampleRate = 0;
    int channels = 0;
    qint64 frames = 0;
    // The round trip taken out of the recording, and where it came from: "loopback" (measured),
    // "tap-along" (tapped, with the input's reported delay), "reported" (the devices' word).
    qint64 latencyFrames = 0;
    QString latencySource;
    TakeAccompaniment accompaniment;
    // The saved session the take was made in, when one was loaded or saved.
    std::optional<QString> sessionName;
    // False while recording; a record still false after a restart belongs to a take that a crash
    // cut short, and its length is found from the file.
    bool complete = false;
    // Why the take ended before its section did: "the input device was lost", "the disk is full",
    // "the program stopped".
    std::optional<QString> interruption;

    double seconds() const { return sampleRate > 0 ? double(frames) / sampleRate : 0.0; }

    nlohmann::ordered_json toJson() const;
    static Result<Take> fromJson(const nlohmann::ordered_json& json);

    bool operator==(const Take&) const = default;
};

// The name a take gets: the section, the tempo and the time of day.
QString defaultTakeName(const QString& sectionName, int tempo, const QDateTime& recordedAt);

} // namespace quorvel
