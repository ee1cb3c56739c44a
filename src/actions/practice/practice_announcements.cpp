/*
 * Turns changes in the playback state into short texts for a screen reader. Each
 * PlaybackWatch::changed runs _compare(), which takes a snapshot with _read(), puts it in _told
 * and speaks of what differs from the snapshot held there before. Performer notices, ladder steps
 * and the count-in come from signals of their own and pass the comparison by. All of these leave
 * through announce(). whereAmI() stands apart: it describes the live state on request and leaves
 * _told alone.
 */
#include "actions/practice/practice_announcements.h"

#include "actions/practice/playback_watch.h"
#include "providers/playlist/ladder_climb.h"
#include "providers/playlist/playlist_provider.h"

#include <cmath>

namespace quorvel {

namespace {

QString onOff(const QString& what, bool on)
{
    return what + (on ? QStringLiteral(" on") : QStringLiteral(" off"));
}

// Only a count of exactly 1 takes the singular, so zero reads "0 seconds".
QString counted(qint64 count, const char* one, const char* many)
{
    return QString::number(count) + QLatin1Char(' ') + QString::fromLatin1(count == 1 ? one : many);
}

// Rounds to the nearest percent, since 0.29 * 100.0 comes out just under 29 and a plain cast would
// give 28. Levels are compared as these whole percents, so a change too small to move the rounded
// number is not news.
int percentOf(double level)
{
    return int(std::lround(level * 100.0));
}

// The section with its tempo where the tempo is news.
QString sectionWithTempo(const QString& name, std::optional<int> tempo, bool sayTempo)
{
    return sayTempo && tempo ? QStringLiteral("%1 at %2").arg(name).arg(*tempo) : name;
}

} // namespace

QString spokenSectionName(const Section& section)
{
    // replace() edits in place, so it works on a copy and the section keeps its name.
    return QString(section.name).replace(QLatin1Char('_'), QLatin1Char(' '));
}

QString spokenDuration(std::chrono::milliseconds duration)
{
    // Part seconds are cut off and a negative length counts as zero: 65900 ms gives 65 seconds,
    // then 1 minute and a rest of 5.
    const qint64 seconds = std::max<qint64>(0, duration.count() / 1000);
    const qint64 minutes = seconds / 60;
    const qint64 rest = seconds % 60;
    if (minutes == 0)
        return counted(rest, "second", "seconds");
    const QString whole = counted(minutes, "minute", "minutes");
    // A whole number of minutes leaves the seconds out: 120000 ms is "2 minutes".
    return rest == 0 ? whole : whole + QLatin1Char(' ') + counted(rest, "second", "seconds");
}

// _told is filled by _read(), which uses _playlist, so _playlist must stay declared before _told
// in the class. Starting from a real snapshot also means that the state found at construction is
// not announced as a change.
PracticeAnnouncements::PracticeAnnouncements(PlaybackWatch& watch, QObject* parent)
    : QObject(parent)
    , _playlist(watch.playlist())
    , _told(_read())
{
    connect(&watch, &PlaybackWatch::changed, this, &PracticeAnnouncements::_compare);
    connect(&_playlist, &PlaylistProvider::performerNotice, this,
            [this](const QString& text) { announce(AnnouncementKind::tempo, text); });
    // The tempo a rung brings is told as any tempo change is; the ladder tells where it stands.
    connect(&_playlist, &PlaylistProvider::ladderStepped, this,
            [this](const QString& sectionKey, int, int toTempo, int rung, qint64) {
                // The section is looked up by the key the signal brings, not taken from the
                // current section. Without the section or its ladder there is no rung count to
                // give, so nothing is said.
                const Section* section = _playlist.playlist().section(sectionKey);
                if (!section || !section->ladder)
                    return;
                const qsizetype rungs = LadderClimb::rungs(*section, *section->ladder).size();
                announce(AnnouncementKind::ladder,
                         QStringLiteral("Ladder at %1, rung %2 of %3").arg(toTempo).arg(rung).arg(rungs));
            });
    // Once as the count-in begins: a word on every click would talk over the clicks.
    connect(&_playlist, &PlaylistProvider::countInClicked, this, [this](const QString&, int beat, bool, qint64) {
        // The number of beats comes from the placed plan, which may be absent; the first click is
        // then silent too.
        const std::optional<CountIn::Plan>& placed = _playlist.countIn().placed();
        if (beat == 1 && placed)
            announce(AnnouncementKind::countIn, QStringLiteral("Count-in, %1 beats").arg(placed->beats));
    });
}

void PracticeAnnouncements::announce(const QString& kind, const QString& text)
{
    if (!text.isEmpty())
        emit announcement(kind, text);
}

PracticeAnnouncements::Heard PracticeAnnouncements::_read() const
{
    Heard heard;
    const Playlist& playlist = _playlist.playlist();
    heard.ready = !playlist.sections().isEmpty() && !_playlist.isSessionLoading() && !_playlist.sources().isLoadingFiles();
    heard.playing = _playlist.transport().isPlaying();
    heard.performanceMode = playlist.performanceMode();
    heard.metronomeMuted = _playlist.metronome().isMuted();
    heard.metronomeVolumePercent = percentOf(_playlist.metronome().volume());
    heard.bell = _playlist.metronome().isBellEnabled();
    // Without a current section the key and the tempo stay empty and the other section fields keep
    // their defaults. _compare() checks sectionKey before it speaks of them.
    if (const Section* section = playlist.currentSection()) {
        heard.sectionKey = section->key;
        heard.sectionName = spokenSectionName(*section);
        heard.tempo = _playlist.tempo().currentTempo();
        heard.looped = section->looped;
        heard.skipped = section->skipped;
        heard.autoContinue = section->autoContinue;
        heard.sectionVolumePercent = percentOf(section->sectionVolume);
    }
    return heard;
}

void PracticeAnnouncements::_compare()
{
    const Heard now = _read();
    // The snapshot is replaced before the ready check, so states seen during a load still become
    // the baseline. The first ready state after a load is only stored, and the change after that
    // is compared with it.
    const Heard before = std::exchange(_told, now);
    // Nothing is said while a playlist is being built or loaded: what it comes to is its state,
    // not a change the player made.
    if (!now.ready || !before.ready)
        return;

    namespace Kind = AnnouncementKind;
    const bool sectionChanged = now.sectionKey != before.sectionKey;
    const bool tempoChanged = now.tempo != before.tempo;
    // The three branches exclude each other, so one comparison gives at most one playback text. A
    // start names the tempo whenever there is one; a section change names it only if it differs,
    // as "B at 100" rather than "B". When the current section goes away while playing stays as it
    // was, the text is empty and announce() drops it.
    if (now.playing && !before.playing) {
        announce(Kind::playback, QStringLiteral("Playing ") + sectionWithTempo(now.sectionName, now.tempo, true));
    } else if (!now.playing && before.playing) {
        announce(Kind::playback, QStringLiteral("Stopped"));
    } else if (sectionChanged) {
        // The next section playing, or the one chosen while stopped.
        announce(Kind::playback, sectionWithTempo(now.sectionName, now.tempo, tempoChanged));
    }

    // A new section brings its own settings; only the current section's own changes are news.
    if (!sectionChanged && now.sectionKey) {
        // Playing started says its tempo already.
        if (tempoChanged && now.tempo && !(now.playing && !before.playing))
            announce(Kind::tempo, QStringLiteral("Tempo %1").arg(*now.tempo));
        if (now.looped != before.looped)
            announce(Kind::loop, onOff(QStringLiteral("Loop"), now.looped));
        if (now.skipped != before.skipped)
            announce(Kind::skip, onOff(QStringLiteral("Skip"), now.skipped));
        // The setting can be absent. Only a switch between two known values is told, not its
        // appearing or going away.
        if (now.autoContinue && before.autoContinue && *now.autoContinue != *before.autoContinue)
            announce(Kind::autoContinue, onOff(QStringLiteral("Auto-continue"), *now.autoContinue));
        if (now.sectionVolumePercent != before.sectionVolumePercent)
            announce(Kind::sectionVolume, QStringLiteral("Section volume %1 %").arg(now.sectionVolumePercent));
    }
    // From here on the settings belong to the whole playlist or the metronome, so they are
    // compared even when the section has changed.
    if (now.performanceMode != before.performanceMode)
        announce(Kind::performanceMode, onOff(QStringLiteral("Performance mode"), now.performanceMode));
    // Muting is news over the volume that came with it (a volume of 0 mutes).
    if (now.metronomeMuted != before.metronomeMuted)
        announce(Kind::metronome, onOff(QStringLiteral("Metronome"), !now.metronomeMuted));
    else if (now.metronomeVolumePercent != before.metronomeVolumePercent)
        announce(Kind::metronome, QStringLiteral("Metronome volume %1 %").arg(now.metronomeVolumePercent));
    if (now.bell != before.bell)
        announce(Kind::bell, onOff(QStringLiteral("Downbeat bell"), now.bell));
}

QString PracticeAnnouncements::whereAmI() const
{
    const Playlist& playlist = _playlist.playlist();
    const Section* section = playlist.currentSection();
    if (!section)
        return QStringLiteral("No section to play");
    const Transport& transport = _playlist.transport();
    const QString name = spokenSectionName(*section);
    QStringList parts;
    parts << (transport.isPlaying() ? QStringLiteral("Playing ") + name : QStringLiteral("Stopped at ") + name);
    // The position is capped at the duration, so a position of 18000 ms in a section of 17000 ms
    // reads "17 seconds of 17 seconds".
    parts << spokenDuration(std::min(transport.currentPosition(), transport.duration())) + QStringLiteral(" of ")
            + spokenDuration(transport.duration());
    if (const std::optional<int> tempo = _playlist.tempo().currentTempo())
        parts << QStringLiteral("tempo %1").arg(*tempo);
    // Looping means that the very same entry comes next, so both key and index must match. An
    // entry with the same key at another index is named as the next section.
    const Section* upcoming = playlist.upcomingSection();
    if (!upcoming)
        parts << QStringLiteral("last section");
    else if (upcoming->key == section->key && upcoming->sectionIndex == section->sectionIndex)
        parts << QStringLiteral("looping");
    else
        parts << QStringLiteral("next ") + spokenSectionName(*upcoming);
    return parts.join(QStringLiteral(", "));
}

} // namespace quorvel
