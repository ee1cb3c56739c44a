#pragma once
// A score document as delivered and cached (InitScore), and the set-up score (Score) whose
// movements carry the set-up sections. InitScore::toJson writes the cached document.
#include "models/json_reader.h"
#include "models/movement.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvel {

struct InitScore {
    QString pathName;
    // Read as an empty list when missing; absent in a Score unless given.
    std::optional<QStringList> audioFormat;
    QString slug;
    // The optional texts are "" after reading, never absent; a Score may leave them absent.
    std::optional<QString> fullScoreUrl;
    std::optional<QString> pianoScoreUrl;
    QStringList layers;
    QList<InitMovement> movements;
    std::optional<QString> priceId;
    std::optional<QString> key;
    // Any JSON value, carried as is; null when absent.
    Json about;
    QDateTime updatedAt;
    QString rev;
    std::optional<QString> instrument;
    int price = 0;
    // Any JSON value, carried as is; null when absent.
    Json tips;
    std::optional<QString> title;
    QString id;
    std::optional<bool> ready;
    QString shortTitle;
    QString composer;
    int complete = 0;

    // Errors name the key's path, e.g. "movements[1].sections[0].step: expected integer".
    static Result<InitScore> fromJson(const Json& json);
    static InitScore read(const Json& json, const QString& path);
    // Every key in the document's order, absent values as null.
    Json toJson() const;

    bool operator==(const InitScore&) const = default;
};

struct Score : InitScore {
    QList<Movement> setupMovements;

    // Takes over pathName, slug, the two score addresses, layers, updatedAt, rev, id,
    // shortTitle and composer (and audioFormat when given); the other fields stay absent or 0
    // and movements stays empty.
    static Score setUp(const InitScore& delivered, QList<Movement> setupMovements,
                       std::optional<QStringList> audioFormat = std::nullopt);

    bool operator==(const Score&) const = default;
};

} // namespace quorvel
