#pragma once
// One section of a movement exactly as the content service delivers it and as the cached score
// document stores it. Fields keep the document's order.
#include "models/json_reader.h"
#include "models/section_image.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace quorvel {

struct InitSection {
    std::optional<bool> metronomeAvailable;
    QString name;
    std::optional<bool> autoContinue;
    int movementIndex = 0;
    QString key;
    std::optional<SectionImage> sectionImage;
    std::optional<int> beatsPerBar;
    // [lowest, highest]; the reader accepts only two entries, lowest first.
    QList<int> tempoRangeFull;
    // Delivered: [lowest, highest] like tempoRangeFull. In a set-up Section: the expanded list.
    std::optional<QList<int>> tempoRangeLayers;
    std::optional<double> defaultSectionLength;
    // At least 1.
    int step = 1;
    // At least 1 when present.
    std::optional<int> layerStep;
    std::optional<int> beatLength;
    std::optional<std::chrono::milliseconds> autoContinueMarker;
    int defaultTempo = 0;
    std::optional<int> userTempo;
    std::optional<int> tempoMultiplier;
    std::optional<QStringList> layers;
    std::optional<bool> updateRequired;

    // Errors name the key's path, e.g. "step: expected integer". A missing "userTempo" takes
    // the value of "defaultTempo"; "autoContinueMarker" seconds become whole milliseconds.
    static Result<InitSection> fromJson(const Json& json);
    static InitSection read(const Json& json, const QString& path);
    // Every key in the document's order; absent values as null, the marker as seconds.
    Json toJson() const;

    bool operator==(const InitSection&) const = default;
};

} // namespace quorvel
