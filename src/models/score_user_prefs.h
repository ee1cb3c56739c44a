#pragma once
// The user's saved preferences of one section (SectionPrefs), stored in section preference
// files and session files, and the accompaniment layer with its volume (Layer).
#include "models/json_reader.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvel {

struct Section;

struct Layer {
    // Short layer code such as "s" or "hn".
    QString layerName;
    // 0.0 to 1.0; must be a JSON real.
    double volume = 1.0;

    // The display name of the code ("s" is "Strings"); "Unnamed Layer" for an unknown code.
    QString fullName() const;

    static Result<Layer> fromJson(const Json& json);
    static Layer read(const Json& json, const QString& path);
    Json toJson() const;

    bool operator==(const Layer&) const = default;
};

// A tempo ladder of a looped section: from the start tempo, the next recorded tempo towards the
// target takes over after every `loopsPerStep` passes, until the target. Both tempos are tempos
// of the section; stored under "ladder" as "startTempo", "targetTempo", "loopsPerStep" (1 to 8)
// and "paused".
struct TempoLadder {
    static constexpr int kMinLoops = 1;
    static constexpr int kMaxLoops = 8;

    int startTempo = 0;
    int targetTempo = 0;
    int loopsPerStep = 2;
    bool paused = false;

    // The ladder fits the section's tempos: both ends are among them and the loops in range.
    bool fits(const QList<int>& tempos) const;

    static TempoLadder read(const Json& json, const QString& path);
    Json toJson() const;

    bool operator==(const TempoLadder&) const = default;
};

struct SectionPrefs {
    QString sectionKey;
    int defaultTempo = 0;
    std::optional<int> userTempo;
    std::optional<int> userLayerTempo;
    std::optional<bool> autoContinue;
    // 0.0 to 2.0; must be a JSON real.
    double sectionVolume = 1.0;
    // Read as an empty list when missing; written as null when absent.
    std::optional<QList<Layer>> layers;
    // Passed over in practice; stored under "muted".
    bool skipped = false;
    bool looped = false;
    // Absent in files written before ladders were kept, and written only when set.
    std::optional<TempoLadder> ladder;

    // Copies the fields of the same names from the section; the layers come from the caller.
    static SectionPrefs fromSection(const Section& section, std::optional<QList<Layer>> layers);

    static Result<SectionPrefs> fromJson(const Json& json);
    static SectionPrefs read(const Json& json, const QString& path);
    Json toJson() const;

    bool operator==(const SectionPrefs&) const = default;
};

} // namespace quorvel
