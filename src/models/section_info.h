#pragma once
// What the analysis of a movement folder knows about one section: its key, the movement it
// belongs to, the tempo of every recording found for it, the page image found for it, and the
// tempo range and step derived from the tempos. sectionRecord() turns it into the section
// object the authoring writes send and "sections.json" holds.
#include "models/json_reader.h"

#include <QList>
#include <QString>

namespace quorvel {

// The range and step a set of recorded tempos gives.
struct TempoRangeAndStep {
    int minTempo = 0;
    int maxTempo = 0;
    int step = 0;

    bool operator==(const TempoRangeAndStep&) const = default;
};

// The step of a single distinct tempo, where there is no gap to measure.
inline constexpr int kSingleTempoStep = 5;

// Smallest and largest tempo, and the smallest gap between neighbouring distinct tempos (5 when
// there is only one distinct tempo). `tempos` must not be empty; its order does not matter.
TempoRangeAndStep tempoRangeAndStep(QList<int> tempos);

struct SectionInfo {
    QString name;            // the section key
    QString movementIndex;   // as the folder name gives it
    QList<int> tempos;       // one per recording, ascending, duplicates kept
    QString sectionImage;    // <movement folder>/PIC/<image file name>, or .../PIC/null
    int minTempo = 0;
    int maxTempo = 0;
    int step = 0;

    // Sorts the tempos and derives range and step from them; `tempos` must not be empty.
    static SectionInfo make(QString name, QString movementIndex, QList<int> tempos, QString sectionImage);

    // "Section: A\nTempo Range: 60-64\nStep: 4\nMovement: 2", for log lines.
    QString toString() const;

    bool operator==(const SectionInfo&) const = default;
};

// The section object of a new section, keys in the order the content service's documents
// use: name, movementIndex, tempoRangeFull, step, defaultTempo (the slowest tempo),
// metronomeAvailable, autoContinue, beatsPerBar, beatLength, updateRequired, sectionImage
// (still the local path).
Json sectionRecord(const SectionInfo& info, int movementIndex);

} // namespace quorvel
