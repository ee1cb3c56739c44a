#pragma once
// Records of the playback engine: the movements taking part in a playlist, the audio of a
// section on its way into the engine and once loaded, and each section's click track with its
// beat lengths.
#include "models/click_data.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvel {

struct Movement;

// One movement taking part in the playlist; the playlist keeps them sorted by index.
struct SessionMovement {
    QString movementKey;
    QString scoreId;
    QString title;
    int index = 0;
    // Seconds of tail at the end of every recording of the movement.
    std::optional<int> renderTail;

    static SessionMovement fromMovement(const Movement& movement, const QString& scoreId);

    bool operator==(const SessionMovement&) const = default;
};

// The audio file of one playlist section: first its remote address, after fetching its local
// path.
struct AudioUrl {
    int sectionIndex = 0;
    QString sectionKey;
    QString path;

    bool operator==(const AudioUrl&) const = default;
};

// The loaded audio of one playlist section, as an engine source id (0 is none).
struct PlayerPool {
    int sectionIndex = 0;
    QString sectionKey;
    quint64 audioSource = 0;
    // The section volume is applied to the voice, not stored here.
    double volume = 1.0;

    bool operator==(const PlayerPool&) const = default;
};

// The clicks of one section, in rising time.
struct SectionClickData {
    QString sectionKey;
    QList<ClickData> clicks;

    bool operator==(const SectionClickData&) const = default;
};

// The beat lengths of one section at its default tempo: entry i is the time from click i to
// click i + 1, so there is one entry fewer than clicks.
struct PlaylistDuration {
    QString sectionKey;
    QList<qint64> beatDurations;

    static PlaylistDuration fromClicks(const SectionClickData& clickData);

    bool operator==(const PlaylistDuration&) const = default;
};

} // namespace quorvel
