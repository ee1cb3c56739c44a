#pragma once
// The metronome: each section's click track (loaded in the background), the beat followed on
// the per-frame position with the tempo factor for the display, and the click or the bell of
// every beat placed ahead on the engine's frame clock, on the frame where the beat falls in the
// recording (plus the offset the performer set), the first beat on the section's own start
// frame. Its volume, mute, bell and offset settings are kept in the preference store.
#include "providers/playlist/playback_context.h"
#include "providers/playlist/playlist.h"
#include "providers/playlist/tempo_choice.h"

#include "models/click_data.h"
#include "models/playlist_classes.h"
#include "models/result.h"

#include <QCoroTask>
#include <QList>

#include <chrono>
#include <functional>
#include <optional>

namespace quorvel {

// The metronome's two sounds, loaded one after the other: each 0 when it could not be had, with
// the error of the first that failed; `stale` when the session was replaced meanwhile (nothing
// may be written then).
struct MetronomeSounds {
    quint64 click = 0;
    quint64 bell = 0;
    QString error;
    bool stale = false;
};
QCoro::Task<MetronomeSounds> loadMetronomeSounds(PlaybackContext& context);

class Metronome {
public:
    static constexpr auto kClickAsset = "assets/audio/metronome_click.wav";
    static constexpr auto kBellAsset = "assets/audio/metronome_bell.wav";
    static constexpr double kDefaultVolume = 0.5;
    // Clicks are handed to the engine this far ahead of their frames, so that a frame of the
    // window held up by other work never makes one late.
    static constexpr std::chrono::milliseconds kPlaceAhead { 200 };
    // The click offset the preferences may hold, either way of the beat.
    static constexpr std::chrono::milliseconds kMaxClickOffset { 200 };

    Metronome(PlaybackContext& context, const Playlist& playlist, const TempoChoice& tempo);

    // Told, in words for the screen, of a section whose click track cannot be followed (its
    // beats go back in time or beyond the recording): the section plays without a metronome.
    std::function<void(const QString&)> onTrackRefused;

    const QList<SectionClickData>& playlistClickData() const { return _playlistClickData; }
    const QList<PlaylistDuration>& currentPlaylistDurations() const { return _currentPlaylistDurations; }
    const SectionClickData* currentClickData() const;
    QList<qint64> currentPlaylistDurationBeats() const;
    std::optional<ClickData> currentBeatData() const;
    bool isFirstBeat() const;
    int currentBeatIndex() const { return _currentBeatIndex; }
    // The length of the current beat at the tempo in force.
    qint64 beatLength() const { return _beatLength; }
    // Alternates with the beats; the display swings by it.
    bool beatSide() const { return _beatSide; }
    bool isRunning() const { return _isRunning; }
    bool isMuted() const { return _muted; }
    double volume() const { return _volume; }
    bool isBellEnabled() const { return _bellEnabled; }
    // How long after its beat a click sounds (before it, when negative); 0 by default.
    std::chrono::milliseconds clickOffset() const { return _clickOffset; }
    quint64 clickSource() const { return _clickSource; }
    quint64 bellSource() const { return _bellSource; }
    quint64 clickHandle() const { return _clickHandle; }
    quint64 bellHandle() const { return _bellHandle; }

    // Loads the click and bell sounds; the error names the one that failed.
    QCoro::Task<Result<void>> loadSounds();
    // The sounds went with the engine's other sources.
    void forgetSounds();
    // Starts loading every section's clicks without waiting: the playlist can play before its
    // clicks arrive.
    void loadClickFiles(const QList<Section>& sections);
    void clearClickData() { _playlistClickData.clear(); }
    void clearBeatDurations() { _currentPlaylistDurations.clear(); }

    // The section's voice starts on `startFrame`: the display starts and the first clicks are
    // placed, beat 0 on that very frame.
    void start(quint64 voice, qint64 startFrame);
    // Stops the display and withdraws the clicks placed for frames still to come.
    void stop();
    // Follows the beat at the position of the section voice for the display, and places the
    // clicks that come within kPlaceAhead.
    void follow(std::chrono::milliseconds position, quint64 voice);
    // The playing voice was moved to `position`: the clicks placed for its old place are
    // withdrawn, the next ones are placed from the new one, and the metronome follows again.
    void realign(std::chrono::milliseconds position);
    // Another recording takes over at beat `fromBeat`: `voice`, whose position 0 falls on frame
    // `origin`, at tempo factor `factor`. The clicks from that beat on are placed on the new
    // voice's beats from now; those before it stay on the voice that plays. `oldOrigin` is where
    // position 0 of the playing voice falls.
    void handOver(quint64 voice, qint64 origin, double factor, int fromBeat, qint64 oldOrigin);
    // The new voice is the section's from now on (and the tempo in force its tempo).
    void completeHandOver();
    // The hand-over will not happen: the clicks from its beat on go back on the playing voice.
    void withdrawHandOver(qint64 oldOrigin);

    // Zero mutes; any other volume unmutes.
    void setVolume(double volume);
    void toggleMuted();
    void toggleBell();
    void resetVolume();
    // Clamped to kMaxClickOffset either way and kept in the preference store.
    void setClickOffset(std::chrono::milliseconds offset);
    // Mute, volume, bell and offset as the preference store keeps them.
    void loadPreferences();

private:
    struct PlacedClick {
        qint64 frame = 0;
        quint64 handle = 0;
    };
    struct HandOver {
        quint64 voice = 0;
        qint64 origin = 0;
        double factor = 1.0;
        int fromBeat = 0;
    };


    // Click tracks read side by side (see forEachAtMost).
    static constexpr int parallelClickTracks = 64;

    QCoro::Task<void> _loadClicks(QList<Section> sections, Epoch::Ticket ticket);
    QCoro::Task<void> _loadSectionClicks(Section section, Epoch::Ticket ticket);
    // Places the clicks from _nextToPlace on whose frames come within kPlaceAhead; `originFrame`
    // is the frame on which the voice's position 0 falls.
    void _placeClicks(qint64 originFrame);
    // Withdraws the clicks placed for frames the clock has not reached; the next placing starts
    // over from the first beat not yet passed.
    void _withdrawClicks();
    void _setBeatLength();

    PlaybackContext& _context;
    const Playlist& _playlist;
    const TempoChoice& _tempo;

    QList<SectionClickData> _playlistClickData;
    QList<PlaylistDuration> _currentPlaylistDurations;
    int _currentBeatIndex = 0;
    std::optional<int> _lastSoundedBeatIndex;
    qint64 _beatLength = 0;
    bool _beatSide = true;
    bool _isRunning = false;
    bool _muted = true;
    double _volume = kDefaultVolume;
    bool _bellEnabled = true;
    quint64 _clickSource = 0;
    quint64 _bellSource = 0;
    quint64 _clickHandle = 0;
    quint64 _bellHandle = 0;
    std::chrono::milliseconds _clickOffset { 0 };
    // The voice the clicks follow, the next click to place and the clicks placed and not yet
    // known to have sounded.
    quint64 _voice = 0;
    // The frame the voice was planned to start on, for the clicks to place before it sounds
    // (a start after a count-in lies further ahead than kPlaceAhead).
    qint64 _plannedStart = 0;
    int _nextToPlace = 0;
    QList<PlacedClick> _placed;
    std::optional<HandOver> _handOver;
};

} // namespace quorvel
