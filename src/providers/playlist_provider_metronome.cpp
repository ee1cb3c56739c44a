// The metronome: click tracks loaded per section, the beat followed on the per-frame position
// poll with the tempo factor, and the click or bell placed on the engine's frame clock.
#include "providers/playlist_provider.h"

#include "providers/playlist_provider_log.h"

#include "platform/preference_store.h"

#include <cmath>

namespace quorvel {

// Matched by section key and not by list position, because the click files are appended in
// whatever order their reads finish. The pointer refers to an element of playlistClickData, so use
// it before that list changes and do not keep it across a co_await. Null means the clicks are not
// loaded or the index is out of range.
const SectionClickData* PlaylistProvider::currentClickData() const
{
    const int index = _state.currentSectionIndex;
    if (index < 0 || index >= _state.playlist.size())
        return nullptr;
    const QString& key = _state.playlist[index].key;
    for (const SectionClickData& data : _state.playlistClickData) {
        if (data.sectionKey == key)
            return &data;
    }
    return nullptr;
}

QList<qint64> PlaylistProvider::currentPlaylistDurationBeats() const
{
    const int index = _state.currentSectionIndex;
    if (index < 0 || index >= _state.playlist.size())
        return {};
    const QString& key = _state.playlist[index].key;
    for (const PlaylistDuration& durations : _state.currentPlaylistDurations) {
        if (durations.sectionKey == key)
            return durations.beatDurations;
    }
    return {};
}

std::optional<ClickData> PlaylistProvider::currentBeatData() const
{
    const SectionClickData* data = currentClickData();
    if (!data || _state.currentBeatIndex < 0 || _state.currentBeatIndex >= data->clicks.size())
        return std::nullopt;
    return data->clicks[_state.currentBeatIndex];
}

bool PlaylistProvider::isFirstBeat() const
{
    const std::optional<ClickData> beat = currentBeatData();
    return beat && beat->beat == 1;
}

// Ratio of the playing tempo to the default one. Click times and beat durations are recorded at
// the default tempo and are divided by it: at 90 against a default of 120 the factor is 0.75, and
// a click recorded at 3000 ms falls at 4000 ms. Without a usable tempo it is 1.0, which leaves
// times unchanged and keeps the divisor from being zero.
double PlaylistProvider::setTempoDiff() const
{
    const Section* section = currentSection();
    const std::optional<int> tempo = currentTempo();
    if (!section || !tempo || section->defaultTempo <= 0)
        return 1.0;
    return double(*tempo) / double(section->defaultTempo);
}

void PlaylistProvider::loadClickFiles(const QList<Section>& sections)
{
    // Started, not waited for: the playlist can play before its clicks arrive.
    for (const Section& section : sections)
        _loadSectionClicks(section, _sessionGeneration);
}

// The section is taken by value because the coroutine outlives the loop that starts it. The
// generation is the one current at the start; if it has moved on after the read, the result
// belongs to an abandoned session and is dropped.
QCoro::Task<void> PlaylistProvider::_loadSectionClicks(Section section, quint64 generation)
{
    if (section.metronomeAvailable == true) {
        const Result<QList<ClickData>> clicks = co_await _media.readClickJsonFile(section.scoreId, section.key, section.clickDataUrl);
        if (generation != _sessionGeneration)
            co_return; // a newer session started meanwhile
        if (!clicks) {
            qCWarning(lcPlaylist).noquote() << "Error in loadClickFiles: " << clicks.error();
        } else {
            const SectionClickData data { section.key, *clicks };
            // Durations are derived from the same clicks and appended right after them with no
            // suspension between, so a section found in one list is also found in the other.
            const PlaylistDuration durations = PlaylistDuration::fromClicks(data);
            _state.playlistClickData.append(data);
            _state.currentPlaylistDurations.append(durations);
            qCInfo(lcPlaylist).noquote() << "Added durations for section " << section.key << ": "
                                         << durations.beatDurations.size() << " beats";
        }
    }
    qCInfo(lcPlaylist).noquote() << "Final currentPlaylistDurations count: " << _state.currentPlaylistDurations.size();
    _notify();
}

void PlaylistProvider::startMetronome()
{
    _state.currentBeatIndex = 0;
    _state.beatSide = !_state.beatSide;
    if (!currentPlaylistDurationBeats().isEmpty())
        setBeatLength();
    _state.isMetronomeRunning = true;
    _notify();
}

void PlaylistProvider::stopMetronome()
{
    _state.isMetronomeRunning = false;
    _state.beatLength = 0;
    _state.currentBeatIndex = 0;
    _notify();
}

// Finds the first click not yet reached and takes the one before it as the current beat. With
// clicks at 0, 500, 1000 and 1500, factor 1 and a position of 600, the search stops at index 2, so
// beat 1 is current and beatSide is false.
void PlaylistProvider::setCurrentBeat()
{
    // With no durations loaded, size() - 1 is -1, so even beat index 0 meets the test below and
    // the metronome stops.
    const QList<qint64> durations = currentPlaylistDurationBeats();
    // The last click never sounds: the metronome stops once the one before it has passed.
    if (_state.currentBeatIndex >= durations.size() - 1) {
        stopMetronome();
        return;
    }
    const SectionClickData* data = currentClickData();
    if (!data)
        return;
    const double factor = setTempoDiff();
    const double p = double(_state.currentPosition.count());
    qsizetype next = -1;
    for (qsizetype i = 0; i < data->clicks.size(); ++i) {
        if (double(data->clicks[i].time) / factor >= p) {
            next = i;
            break;
        }
    }
    if (next < 0) {
        stopMetronome();
        return;
    }
    // The first click is still ahead or exactly at the position, so no beat has passed and the
    // state stays as it is.
    if (next == 0)
        return;
    const int passed = int(next - 1);
    _state.currentBeatIndex = passed;
    _state.beatSide = passed % 2 == 0;
    setBeatLength();
    // The poll sees the same beat on many frames; lastSoundedBeatIndex lets it sound once. A muted
    // beat is not recorded there, so unmuting during the beat still reaches _soundBeat, which
    // drops it if its time has gone by. Beat 0 is not sounded from here.
    if (_state.currentBeatIndex != _state.lastSoundedBeatIndex && _state.currentBeatIndex != 0 && !_state.metronomeMuted) {
        _soundBeat(data->clicks[passed]);
        _state.lastSoundedBeatIndex = _state.currentBeatIndex;
    }
}

void PlaylistProvider::_soundBeat(const ClickData& click)
{
    // The beat is noticed up to a frame late; the sound is placed where the beat falls in the
    // audio (plus the fixed delay), so the poll's jitter never reaches the ear.
    const int rate = _backend.sampleRate();
    const double beatUs = double(click.time) / setTempoDiff() * 1000.0;
    const double positionUs = double(_backend.position(_state.currentHandle).count());
    const qint64 nowFrame = _backend.currentFrame();
    // Both times are in microseconds, hence the division by 1e6. At 48000 frames per second, a
    // beat at 10000 ms noticed at 10010 ms gives -480 frames, so it still sounds if the fixed
    // delay is at least 10 ms.
    const qint64 beatFrame = nowFrame + std::llround((beatUs - positionUs) * rate / 1e6);
    const qint64 soundFrame = beatFrame + qint64(kClickDelay.count()) * rate / 1000;
    // A beat whose sound time has already gone by (the metronome was unmuted after it) stays
    // silent: a late click misleads more than a missing one.
    if (soundFrame < nowFrame)
        return;

    // isFirstBeat looks at currentBeatIndex and not at the click passed in, so the caller has to
    // set that index first, as setCurrentBeat does.
    const bool bell = isFirstBeat() && _state.metronomeBellEnabled;
    const quint64 source = bell ? _state.bellSource : _state.clickSource;
    // Zero marks a sound that is not loaded, either because its asset failed or because the
    // sources were released.
    if (!source)
        return;
    const quint64 voice = _backend.playAtFrame(source, soundFrame, _state.metronomeVolume);
    if (bell)
        _state.bellHandle = voice;
    else
        _state.clickHandle = voice;
}

void PlaylistProvider::setBeatLength()
{
    const QList<qint64> durations = currentPlaylistDurationBeats();
    if (durations.isEmpty())
        return;
    // std::clamp needs its lower bound not to exceed the upper one, which the return on an empty
    // list guarantees. A 600 ms beat at factor 0.75 becomes 800 ms.
    const int index = std::clamp(_state.currentBeatIndex, 0, int(durations.size()) - 1);
    _state.beatLength = std::llround(double(durations[index]) / setTempoDiff());
    _notify();
}

void PlaylistProvider::setMetronomeVolume(double volume)
{
    _state.metronomeVolume = volume;
    // The volume decides the mute state as well: zero mutes, and any other value unmutes, even if
    // the user had muted separately.
    _state.metronomeMuted = volume == 0.0;
    _notify();
    if (_state.clickHandle)
        _backend.setVolume(_state.clickHandle, volume);
    if (_state.bellHandle)
        _backend.setVolume(_state.bellHandle, volume);
    _preferences.setReal(PreferenceKeys::metronomeVolume, volume);
}

void PlaylistProvider::setMetronomeMuted()
{
    _state.metronomeMuted = !_state.metronomeMuted;
    // A click already sounding plays out; muting silences the next ones.
    if (_state.clickHandle)
        _backend.setVolume(_state.clickHandle, _state.metronomeVolume);
    if (_state.bellHandle)
        _backend.setVolume(_state.bellHandle, _state.metronomeVolume);
    _notify();
    _preferences.setBool(PreferenceKeys::metronomeMuted, _state.metronomeMuted);
}

void PlaylistProvider::setMetronomeBellEnabled()
{
    _state.metronomeBellEnabled = !_state.metronomeBellEnabled;
    _notify();
    _preferences.setBool(PreferenceKeys::metronomeBellEnabled, _state.metronomeBellEnabled);
}

void PlaylistProvider::resetMetronomeVolume()
{
    _state.metronomeVolume = 0.5;
    _preferences.setReal(PreferenceKeys::metronomeVolume, 0.5);
    // Going through setMetronomeVolume also unmutes, since 0.5 is not zero, and applies the level
    // to voices already started.
    setMetronomeVolume(0.5);
    _notify();
}

void PlaylistProvider::getMetronomeData()
{
    // With nothing stored yet the metronome starts muted, at half volume and with the bell on.
    _state.metronomeMuted = _preferences.getBool(PreferenceKeys::metronomeMuted).value_or(true);
    _state.metronomeVolume = _preferences.getReal(PreferenceKeys::metronomeVolume).value_or(0.5);
    _state.metronomeBellEnabled = _preferences.getBool(PreferenceKeys::metronomeBellEnabled).value_or(true);
    _notify();
}

} // namespace quorvel
