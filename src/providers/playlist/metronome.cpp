#include "providers/playlist/metronome.h"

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

bool Metronome::isFirstBeat() const
{
    const std::optional<ClickData> beat = currentBeatData();
    return beat && beat->beat == 1;
}

QCoro::Task<Result<void>> Metronome::loadSounds()
{
    const Epoch::Ticket ticket = _context.session.ticket();
    // Checked after each load: once the holder is gone, its context (and the engine it names)
    // may be gone too.
    const Result<quint64> click = co_await _context.backend.loadAsset(QString::fromLatin1(kClickAsset));
    if (!ticket.isCurrent())
        co_return fail(QStringLiteral("the session was replaced"));
    const Result<quint64> bell = co_await _context.backend.loadAsset(QString::fromLatin1(kBellAsset));
    if (!ticket.isCurrent())
        co_return fail(QStringLiteral("the session was replaced"));
    if (click)
        _clickSource = *click;
    if (bell)
        _bellSource = *bell;
    if (!click || !bell)
        co_return fail(click ? bell.error() : click.error());
    co_return Result<void>();
}

void Metronome::forgetSounds()
{
    _clickSource = 0;
    _bellSource = 0;
}

void Metronome::loadClickFiles(const QList<Section>& sections)
{
    for (const Section& section : sections)
        startDetached(_loadSectionClicks(section, _context.session.ticket()), QStringLiteral("loading the clicks of ") + section.key);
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
    _context.notify();
}

void Metronome::start()
{
    _currentBeatIndex = 0;
    _beatSide = !_beatSide;
    if (!currentPlaylistDurationBeats().isEmpty())
        _setBeatLength();
    _isRunning = true;
    _context.notify();
}

void Metronome::stop()
{
    _isRunning = false;
    _beatLength = 0;
    _currentBeatIndex = 0;
    _context.notify();
}

void Metronome::follow(std::chrono::milliseconds position, quint64 voice)
{
    if (!_isRunning)
        return;
    const QList<qint64> durations = currentPlaylistDurationBeats();
    if (durations.isEmpty())
        return;
    // The last click never sounds: the metronome stops once the one before it has passed.
    if (_currentBeatIndex >= durations.size() - 1) {
        stop();
        return;
    }
    const SectionClickData* data = currentClickData();
    if (!data)
        return;
    const double factor = _tempo.tempoFactor();
    const double p = double(position.count());
    qsizetype next = -1;
    for (qsizetype i = 0; i < data->clicks.size(); ++i) {
        if (double(data->clicks[i].time) / factor >= p) {
            next = i;
            break;
        }
    }
    if (next < 0) {
        stop();
        return;
    }
    if (next == 0)
        return;
    const int passed = int(next - 1);
    // Followed on every frame; the watchers hear of a new beat only, not of every frame of it.
    const bool side = passed % 2 == 0;
    if (passed != _currentBeatIndex || side != _beatSide) {
        _currentBeatIndex = passed;
        _beatSide = side;
        _context.notify();
    }
    _setBeatLength();
    if (_currentBeatIndex != _lastSoundedBeatIndex && _currentBeatIndex != 0 && !_muted) {
        _soundBeat(data->clicks[passed], voice);
        _lastSoundedBeatIndex = _currentBeatIndex;
    }
}

void Metronome::_soundBeat(const ClickData& click, quint64 voice)
{
    // The beat is noticed up to a frame late; the sound is placed where the beat falls in the
    // audio (plus the fixed delay), so the poll's jitter never reaches the ear.
    PlaybackBackend& backend = _context.backend;
    const int rate = backend.sampleRate();
    const double beatUs = double(click.time) / _tempo.tempoFactor() * 1000.0;
    const double positionUs = double(backend.position(voice).count());
    const qint64 nowFrame = backend.currentFrame();
    const qint64 beatFrame = nowFrame + std::llround((beatUs - positionUs) * rate / 1e6);
    const qint64 soundFrame = beatFrame + qint64(kClickDelay.count()) * rate / 1000;
    // A beat whose sound time has already gone by (the metronome was unmuted after it) stays
    // silent: a late click misleads more than a missing one.
    if (soundFrame < nowFrame)
        return;

    const bool bell = isFirstBeat() && _bellEnabled;
    const quint64 source = bell ? _bellSource : _clickSource;
    if (!source)
        return;
    const quint64 started = backend.playAtFrame(source, soundFrame, _volume);
    if (bell)
        _bellHandle = started;
    else
        _clickHandle = started;
}

void Metronome::_setBeatLength()
{
    const QList<qint64> durations = currentPlaylistDurationBeats();
    if (durations.isEmpty())
        return;
    const int index = std::clamp(_currentBeatIndex, 0, int(durations.size()) - 1);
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
    _context.preferences.setReal(PreferenceKeys::metronomeVolume, volume);
}

void Metronome::toggleMuted()
{
    _muted = !_muted;
    // A click already sounding plays out; muting silences the next ones.
    if (_clickHandle)
        _context.backend.setVolume(_clickHandle, _volume);
    if (_bellHandle)
        _context.backend.setVolume(_bellHandle, _volume);
    _context.notify();
    _context.preferences.setBool(PreferenceKeys::metronomeMuted, _muted);
}

void Metronome::toggleBell()
{
    _bellEnabled = !_bellEnabled;
    _context.notify();
    _context.preferences.setBool(PreferenceKeys::metronomeBellEnabled, _bellEnabled);
}

void Metronome::resetVolume()
{
    _volume = kDefaultVolume;
    _context.preferences.setReal(PreferenceKeys::metronomeVolume, kDefaultVolume);
    setVolume(kDefaultVolume);
    _context.notify();
}

void Metronome::loadPreferences()
{
    _muted = _context.preferences.getBool(PreferenceKeys::metronomeMuted).value_or(true);
    _volume = _context.preferences.getReal(PreferenceKeys::metronomeVolume).value_or(kDefaultVolume);
    _bellEnabled = _context.preferences.getBool(PreferenceKeys::metronomeBellEnabled).value_or(true);
    _context.notify();
}

} // namespace quorvel
