#pragma once
// What a screen reader is told of the music while the hands are on the instrument, decided in
// this one place: the playback holder's state is compared after each of its changes with what
// was told last, and every difference a player would want to hear becomes one short text
// ("Playing A at 96", "B", "Stopped", "Loop on", "Tempo 100"). Texts go out through
// announcement(); the window's announcer says them, at most once a second, the last news of a
// kind replacing what still waits.
//
// A part with news the holder's state does not show (the tempo ladder stepping, the count-in)
// says it with one call: announce(AnnouncementKind::ladder, text).
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

namespace quorvel {

class PlaybackWatch;
class PlaylistProvider;
struct Section;

// The kinds of news: a later piece of news of a kind replaces one of that kind still waiting.
namespace AnnouncementKind {
// Playback started or stopped, and the section that plays or is chosen now.
inline const QString playback = QStringLiteral("playback");
inline const QString tempo = QStringLiteral("tempo");
inline const QString loop = QStringLiteral("loop");
inline const QString skip = QStringLiteral("skip");
inline const QString autoContinue = QStringLiteral("autoContinue");
inline const QString performanceMode = QStringLiteral("performanceMode");
inline const QString metronome = QStringLiteral("metronome");
inline const QString bell = QStringLiteral("bell");
inline const QString sectionVolume = QStringLiteral("sectionVolume");
inline const QString whereAmI = QStringLiteral("whereAmI");
// For the tempo ladder's steps and the count-in.
inline const QString ladder = QStringLiteral("ladder");
inline const QString countIn = QStringLiteral("countIn");
} // namespace AnnouncementKind

class PracticeAnnouncements final : public QObject {
    Q_OBJECT
public:
    explicit PracticeAnnouncements(PlaybackWatch& watch, QObject* parent = nullptr);

    // What "Where am I?" says now: "Playing B, 12 seconds of 17 seconds, tempo 96, next C 1".
    QString whereAmI() const;
    void sayWhereAmI() { announce(AnnouncementKind::whereAmI, whereAmI()); }

    // News of a part of its own; empty text says nothing.
    void announce(const QString& kind, const QString& text);

signals:
    void announcement(const QString& kind, const QString& text);

private:
    // The state a player hears about, as it was told last.
    struct Heard {
        bool ready = false; // a playlist is there and nothing is loading it
        bool playing = false;
        std::optional<QString> sectionKey;
        QString sectionName;
        std::optional<int> tempo;
        bool looped = false;
        bool skipped = false;
        std::optional<bool> autoContinue;
        int sectionVolumePercent = 100;
        bool performanceMode = false;
        bool metronomeMuted = false;
        int metronomeVolumePercent = 0;
        bool bell = false;
        bool countIn = false;
    };

    Heard _read() const;
    void _compare();

    PlaylistProvider& _playlist;
    Heard _told;
};

// A section's name as a person reads it ("C_1" is "C 1").
QString spokenSectionName(const Section& section);
// A length of time in words: "1 minute 5 seconds", "42 seconds", "0 seconds".
QString spokenDuration(std::chrono::milliseconds duration);

} // namespace quorvel
