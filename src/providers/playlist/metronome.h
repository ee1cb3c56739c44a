#pragma once
// The metronome: each section's click track (loaded in the background), the beat followed on
// the per-frame position with the tempo factor, and the click or the bell placed on the engine's
// frame clock where the beat falls, plus its volume, mute and bell settings, which are kept in
// the preference store.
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

class Metronome {
public:
    static constexpr auto kClickAsset = "assets/audio/metronome_click.wav";
    static constexpr auto kBellAsset = "assets/audio/metronome_bell.wav";
    // The metronome sound follows its beat by this much.
    static constexpr std::chrono::milliseconds kClickDelay { 40 };
    static constexpr double kDefaultVolume = 0.5;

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

    void start();
    void stop();
    // Follows the beat at the position of the section voice; sounds each beat passed once.
    void follow(std::chrono::milliseconds position, quint64 voice);

    // Zero mutes; any other volume unmutes.
    void setVolume(double volume);
    void toggleMuted();
    void toggleBell();
    void resetVolume();
    // Mute, volume and bell as the preference store keeps them.
    void loadPreferences();

private:
    QCoro::Task<void> _loadSectionClicks(Section section, Epoch::Ticket ticket);
    void _soundBeat(const ClickData& click, quint64 voice);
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
};

} // namespace quorvel
