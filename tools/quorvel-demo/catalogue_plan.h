// The demo catalogue as plain data: which scores exist, their movements and sections, tempo
// ranges, layers, markers and chord progressions. Everything else (documents, recordings,
// click tracks, page images) is derived from this plan, so the plan alone decides the output.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quorvel::demo {

struct TempoSpan {
    int low = 0;
    int high = 0;
    int step = 1;

    // Every tempo from low to high rising by step; high itself only when the step reaches it.
    std::vector<int> tempos() const;
    bool contains(int tempo) const;
};

struct SectionPlan {
    QString name;
    QString key;
    int beatsPerBar = 4;
    QStringList chords;  // one degree symbol per bar (see harmony.h)
    TempoSpan full;
    int defaultTempo = 0;
    std::optional<TempoSpan> layerTempos;
    // A section with a marker continues into the next one where its music ends; autoContinue is
    // the stored choice (absent means the section offers none).
    bool hasMarker = false;
    std::optional<bool> autoContinue;

    int bars() const { return static_cast<int>(chords.size()); }
    int beats() const { return bars() * beatsPerBar; }
};

struct MovementPlan {
    int index = 1;
    QString key;
    QString title;
    int tonic = 0;  // pitch class of the key, 0 = C
    std::optional<int> renderTail;  // seconds of decay after the music of every section
    std::vector<SectionPlan> sections;
};

struct ScorePlan {
    QString id;
    QString title;
    QString shortTitle;
    QString composer;
    QString instrument;
    QString slug;
    QString pathName;
    QString keyName;
    QString about;
    QString updatedAt;
    QString createdAt;
    int complete = 0;
    bool ready = true;
    bool isPrivate = false;
    QStringList layers;
    std::vector<MovementPlan> movements;
};

// The catalogue that `quorvel-demo DIR` writes.
std::vector<ScorePlan> demoCatalogue();

// Seconds of decay that follow the music in every recording of the movement (0 without a tail).
int tailSeconds(const MovementPlan& movement);

// A stable identifier made from a name: the same name always gives the same text.
QString stableId(const QString& name, int length);
QString stableUuid(const QString& name);

} // namespace quorvel::demo
