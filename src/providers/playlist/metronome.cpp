#include "providers/playlist/metronome.h"

#include "platform/tasks_at_most.h"

#include "providers/playlist/playlist_log.h"

#include "platform/detached_task.h"
#include "platform/preference_store.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

Metronome::Metronome(PlaybackContext& context, const Playlist& playlist, const TempoChoice& tempo)
    : _context(context)
    , _playlist(playlist)
    , _tempo(tempo)
{
}

// The pointer leads into _playlistClickData, so a load that appends or a call to clearClickData
// can invalidate it: use it at once and don't hold it across a co_await. Null means the index is
// outside the playlist or the section has no clicks yet.
const SectionClickData* Metronome::currentClickData() const
{
    const int index = _playlist.current().sectionIndex;
    if (index < 0 || index >= _playlist.sections().size())
        return nullptr;
    const QString& key = _playlist.sections()[index].key;
    for (const SectionClickData& data : _playlistClickData) {
        if (data.sectionKey == key)
            return &data;
    }
    return nullptr;
}

QList<qint64> Metronome::currentPlaylistDurationBeats() const
{
    const int index = _playlist.current().sectionIndex;
    if (index < 0 || index >= _playlist.sections().size())
        return {};
    const QString& key = _playlist.sections()[index].key;
    for (const PlaylistDuration& durations : _currentPlaylistDurations) {
        if (durations.sectionKey == key)
            return durations.beatDurations;
    }
    return {};
}

std::optional<ClickData> Metronome::currentBeatData() const
{
    const SectionClickData* data = currentClickData();
    if (!data || _currentBeatIndex < 0 || _currentBeatIndex >= data->clicks.size())
        return std::nullopt;
    return data->clicks[_currentBeatIndex];
}

// Goes by the beat number stored in the click, not by the index, so it can hold many times within
// one section.
bool Metronome::isFirstBeat() const
{
    const std::optional<ClickData> beat = currentBeatData();
    return beat && beat->beat == 1;
}

QCoro::Task<MetronomeSounds> loadMetronomeSounds(PlaybackContext& context)
{
    MetronomeSounds sounds;
    const Epoch::Ticket ticket = context.session.ticket();
    // Checked after each load: once the holder is gone, its context (and the engine it names)
    // may be gone too.
    const Result<quint64> click = co_await context.backend.loadAsset(QString::fromLatin1(Metronome::kClickAsset));
    sounds.stale = !ticket.isCurrent();
    if (sounds.stale)
        co_return sounds;
    const Result<quint64> bell = co_await context.backend.loadAsset(QString::fromLatin1(Metronome::kBellAsset));
    sounds.stale = !ticket.isCurrent();
    if (sounds.stale)
        co_return sounds;
    sounds.click = click ? *click : 0;
    sounds.bell = bell ? *bell : 0;
    if (!click || !bell)
        sounds.error = click ? bell.error() : click.error();
    co_return sounds;
}

QCoro::Task<Result<void>> Metronome::loadSounds()
{
    const MetronomeSounds sounds = co_await loadMetronomeSounds(_context);
    if (sounds.stale)
        co_return fail(QStringLiteral("the session was replaced"));
    if (sounds.click)
        _clickSource = sounds.click;
    if (sounds.bell)
        _bellSource = sounds.bell;
    if (!sounds.error.isEmpty())
        co_return fail(sounds.error);
    co_return Result<void>();
}

void Metronome::forgetSounds()
{
    // With a source of 0, _soundBeat returns before it asks the engine to play, until loadSounds
    // fills it again.
    _clickSource = 0;
    _bellSource = 0;
}

void Metronome::loadClickFiles(const QList<Section>& sections)
{
    startDetached(_loadClicks(sections, _context.session.ticket()), QStringLiteral("loading the click tracks"));
}

QCoro::Task<void> Metronome::_loadClicks(QList<Section> sections, Epoch::Ticket ticket)
{
    co_await forEachAtMost(sections.size(), parallelClickTracks, [&](qsizetype i) -> QCoro::Task<void> {
        if (ticket.isCurrent())
            co_await _loadSectionClicks(sections[i], ticket);
    });
}

QCoro::Task<void> Metronome::_loadSectionClicks(Section section, Epoch::Ticket ticket)
{
    if (section.metronomeAvailable == true) {
        const Result<QList<ClickData>> clicks = co_await _context.media.readClickJsonFile(section.scoreId, section.key, section.clickDataUrl);
        if (!ticket.isCurrent())
            co_return; // a newer session started meanwhile
        // The track is at the default tempo, and so is the section's stated length; a little is
        // allowed for the beat that falls on the very end.
        constexpr qint64 kEndAllowanceMs = 2000;
        const std::optional<qint64> lengthMs = section.defaultSectionLength
            ? std::optional<qint64>(qint64(*section.defaultSectionLength * 1000.0) + kEndAllowanceMs)
            : std::nullopt;
        const Result<void> usable = clicks ? ClickData::checkTrack(*clicks, lengthMs) : Result<void>();
        if (!clicks) {
            qCWarning(lcPlaylist).noquote() << "Error in loadClickFiles: " << clicks.error();
        } else if (!usable) {
            qCWarning(lcPlaylist).noquote() << "Error in loadClickFiles: " << section.key << ": " << usable.error();
            if (onTrackRefused)
                onTrackRefused(QStringLiteral("The click track of section %1 cannot be followed (%2): it plays without "
                                              "a metronome.")
                                   .arg(section.name, usable.error()));
        } else {
            const SectionClickData data { section.key, *clicks };
            const PlaylistDuration durations = PlaylistDuration::fromClicks(data);
            _playlistClickData.append(data);
            _currentPlaylistDurations.append(durations);
            qCInfo(lcPlaylist).noquote() << "Added durations for section " << section.key << ": "
                                         << durations.beatDurations.size() << " beats";
        }
    }
    qCInfo(lcPlaylist).noquote() << "Final currentPlaylistDurations count: " << _currentPlaylistDurations.size();
    // One notification for the tracks that came in together: a session of a thousand sections
    // would otherwise rebuild the screens a thousand times as it starts.
    _context.notifySoon();
}

void Metronome::start(quint64 voice, qint64 startFrame)
{
    _currentBeatIndex = 0;
    _beatSide = !_beatSide;
    if (!currentPlaylistDurationBeats().isEmpty())
        _setBeatLength();
    _isRunning = true;
    _withdrawClicks();
    _handOver.reset();
    _voice = voice;
    _plannedStart = startFrame;
    _placeClicks(startFrame);
    _context.notify();
}

void Metronome::stop()
{
    _isRunning = false;
    _beatLength = 0;
    _currentBeatIndex = 0;
    _withdrawClicks();
    _handOver.reset();
    _context.notify();
}

void Metronome::realign(std::chrono::milliseconds position)
{
    _withdrawClicks();
    // Moved back before the end of the clicks, the metronome follows them again.
    _isRunning = true;
    PlaybackBackend& backend = _context.backend;
    _placeClicks(backend.currentFrame() - qint64(position.count()) * backend.sampleRate() / 1000);
}

void Metronome::handOver(quint64 voice, qint64 origin, double factor, int fromBeat, qint64 oldOrigin)
{
    _withdrawClicks();
    _handOver = HandOver { voice, origin, factor, fromBeat };
    _placeClicks(oldOrigin);
}

void Metronome::completeHandOver()
{
    if (!_handOver)
        return;
    _voice = _handOver->voice;
    _handOver.reset();
    _setBeatLength();
}

void Metronome::withdrawHandOver(qint64 oldOrigin)
{
    if (!_handOver)
        return;
    _handOver.reset();
    _withdrawClicks();
    _placeClicks(oldOrigin);
}

void Metronome::follow(std::chrono::milliseconds position, quint64 voice)
{
    if (!_isRunning)
        return;
    const SectionClickData* data = currentClickData();
    if (!data || data->clicks.isEmpty())
        return;
    PlaybackBackend& backend = _context.backend;
    if (voice != _voice) {
        _withdrawClicks();
        _voice = voice;
    }
    // Where position 0 of the voice falls on the frame clock, read afresh: the voice may have
    // started later than planned. A voice that has ended (or not yet begun) has no position to
    // go by, and what it had to place was placed while it played (or at its start).
    const qint64 voiceUs = backend.position(voice).count();
    if (voiceUs > 0)
        _placeClicks(backend.currentFrame() - std::llround(double(voiceUs) * backend.sampleRate() / 1e6));
    else if (backend.currentFrame() < _plannedStart)
        _placeClicks(_plannedStart);

    // The display: the beat whose time has come, up to one beat past the last click.
    const double factor = _tempo.tempoFactor();
    const double p = double(position.count());
    int passed = -1;
    for (qsizetype i = data->clicks.size() - 1; i >= 0; --i) {
        if (double(data->clicks[i].time) / factor <= p) {
            passed = int(i);
            break;
        }
    }
    if (passed < 0)
        return;
    const QList<qint64> durations = currentPlaylistDurationBeats();
    if (passed == data->clicks.size() - 1) {
        const double lastLength = durations.isEmpty() ? 0.0 : double(durations.last());
        if (p >= (double(data->clicks.last().time) + lastLength) / factor) {
            stop();
            return;
        }
    }
    // Followed on every frame; the watchers hear of a new beat only, not of every frame of it.
    const bool side = passed % 2 == 0;
    if (passed != _currentBeatIndex || side != _beatSide) {
        _currentBeatIndex = passed;
        _beatSide = side;
        _context.notify();
    }
    _setBeatLength();
}

void Metronome::_placeClicks(qint64 originFrame)
{
    const SectionClickData* data = currentClickData();
    if (!data || _muted || !_voice)
        return;
    PlaybackBackend& backend = _context.backend;
    const int rate = backend.sampleRate();
    const qint64 now = backend.currentFrame();
    const qint64 horizon = now + qint64(kPlaceAhead.count()) * rate / 1000;
    const double factor = _tempo.tempoFactor();
    const double offsetMs = double(_clickOffset.count());
    // Placed clicks that have started are the engine's now.
    _placed.removeIf([now](const PlacedClick& click) { return click.frame < now; });
    for (; _nextToPlace < data->clicks.size(); ++_nextToPlace) {
        const ClickData& click = data->clicks[_nextToPlace];
        // From the beat of a hand-over on, the clicks follow the recording that takes over.
        const bool handedOver = _handOver && _nextToPlace >= _handOver->fromBeat;
        const qint64 origin = handedOver ? _handOver->origin : originFrame;
        const double clickFactor = handedOver ? _handOver->factor : factor;
        const qint64 frame = origin + std::llround((double(click.time) / clickFactor + offsetMs) * rate / 1000.0);
        if (frame > horizon)
            break;
        // A click earlier than the section's start (an offset before its first beat) sounds on
        // the start; one whose frame has gone by (the metronome was unmuted after it) stays
        // silent, as a late click misleads more than a missing one. Beat 0 stands for no beat: a
        // track that begins after the recording gets one at time 0.
        const qint64 at = std::max(frame, origin);
        if (at < now || click.beat < 1)
            continue;
        const bool bell = click.beat == 1 && _bellEnabled;
        const quint64 source = bell ? _bellSource : _clickSource;
        if (!source)
            continue;
        const quint64 started = backend.playAtFrame(source, at, _volume);
        if (bell)
            _bellHandle = started;
        else
            _clickHandle = started;
        _placed.append(PlacedClick { at, started });
    }
}

void Metronome::_withdrawClicks()
{
    const qint64 now = _context.backend.currentFrame();
    for (const PlacedClick& click : std::as_const(_placed)) {
        if (click.frame >= now)
            _context.backend.stop(click.handle);
    }
    _placed.clear();
    _nextToPlace = 0;
}

void Metronome::_setBeatLength()
{
    const QList<qint64> durations = currentPlaylistDurationBeats();
    if (durations.isEmpty())
        return;
    const int index = std::clamp(_currentBeatIndex, 0, int(durations.size()) - 1);
    // A stored duration of 500 at a factor of 1.25 gives 400. An unchanged result returns below
    // without a notification, which matters because follow calls this so often.
    const qint64 length = std::llround(double(durations[index]) / _tempo.tempoFactor());
    if (length == _beatLength)
        return;
    _beatLength = length;
    _context.notify();
}

void Metronome::setVolume(double volume)
{
    _volume = volume;
    _muted = volume == 0.0;
    _context.notify();
    if (_clickHandle)
        _context.backend.setVolume(_clickHandle, volume);
    if (_bellHandle)
        _context.backend.setVolume(_bellHandle, volume);
    for (const PlacedClick& click : std::as_const(_placed))
        _context.backend.setVolume(click.handle, volume);
    // Muted by the volume: the clicks to come are withdrawn.
    if (_muted)
        _withdrawClicks();
    _context.preferences.setReal(PreferenceKeys::metronomeVolume, volume);
}

void Metronome::toggleMuted()
{
    _muted = !_muted;
    // A click already sounding plays out; muting withdraws the next ones.
    if (_clickHandle)
        _context.backend.setVolume(_clickHandle, _volume);
    if (_bellHandle)
        _context.backend.setVolume(_bellHandle, _volume);
    _withdrawClicks();
    _context.notify();
    _context.preferences.setBool(PreferenceKeys::metronomeMuted, _muted);
}

void Metronome::toggleBell()
{
    _bellEnabled = !_bellEnabled;
    // The clicks placed ahead were chosen with the old setting.
    _withdrawClicks();
    _context.notify();
    _context.preferences.setBool(PreferenceKeys::metronomeBellEnabled, _bellEnabled);
}

void Metronome::resetVolume()
{
    _volume = kDefaultVolume;
    _context.preferences.setReal(PreferenceKeys::metronomeVolume, kDefaultVolume);
    // Going through setVolume also lifts the mute, as the default is not zero.
    setVolume(kDefaultVolume);
    _context.notify();
}

void Metronome::loadPreferences()
{
    _muted = _context.preferences.getBool(PreferenceKeys::metronomeMuted).value_or(true);
    _volume = _context.preferences.getReal(PreferenceKeys::metronomeVolume).value_or(kDefaultVolume);
    _bellEnabled = _context.preferences.getBool(PreferenceKeys::metronomeBellEnabled).value_or(true);
    const double offsetMs = _context.preferences.getReal(PreferenceKeys::metronomeOffsetMs).value_or(0.0);
    const double limit = double(kMaxClickOffset.count());
    _clickOffset = std::chrono::milliseconds(std::isfinite(offsetMs) ? std::llround(std::clamp(offsetMs, -limit, limit)) : 0);
    _context.notify();
}

void Metronome::setClickOffset(std::chrono::milliseconds offset)
{
    _clickOffset = std::clamp(offset, -kMaxClickOffset, kMaxClickOffset);
    _withdrawClicks();
    _context.notify();
    _context.preferences.setReal(PreferenceKeys::metronomeOffsetMs, double(_clickOffset.count()));
}

} // namespace quorvel
