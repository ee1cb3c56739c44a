#pragma once
// One entry of the score library, read from a library query result or a cached score
// document, or made from a set-up score.
#include "models/instrument.h"
#include "models/json_reader.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvel {

struct Score;

struct LibraryItem {
    QString pathName;
    QString shortTitle;
    QString slug;
    // Read as an empty list when missing; written as [] when absent.
    std::optional<QStringList> layers;
    QDateTime updatedAt;
    QString rev;
    Instrument instrument = Instrument::piano;
    std::optional<QString> key;
    // "private" in JSON: the library query leaves such scores out.
    std::optional<bool> isPrivate;
    std::optional<bool> ready;
    int complete = 0;
    QString id;
    QString composer;

    // Strict: "instrument" must be one of the five lower-case texts exactly.
    static Result<LibraryItem> fromJson(const Json& json);
    static LibraryItem read(const Json& json, const QString& path);
    Json toJson() const;
    static LibraryItem fromScore(const Score& score);

    bool operator==(const LibraryItem&) const = default;
};

} // namespace quorvel
