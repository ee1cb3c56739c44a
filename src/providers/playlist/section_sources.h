#pragma once
// One loaded recording per playlist section, at the tempo chosen for it: fetched through the
// media cache (all at once), loaded into the engine in playing order, and replaced when the
// tempo changes. A load that resumes after a newer session started drops its result.
#include "providers/playlist/playback_context.h"
#include "providers/playlist/playlist.h"
#include "providers/playlist/source_release.h"
#include "providers/playlist/status_line.h"

#include "models/playlist_classes.h"
#include "models/result.h"

#include <QCoroTask>
#include <QHash>
#include <QList>

#include <chrono>

namespace quorvel {

// The recording of the section at its tempo in force; empty when there is none, which no cache
// or engine can load, so the section ends up without a pool and the error says so.
QString recordingAddress(const Section& section);

class SectionSources {
public:
    // A recording loaded into the engine, and whether it came from a local file (else the
    // engine fetched it from its address).
    struct Loaded {
        quint64 source = 0;
        bool local = false;
    };

    SectionSources(PlaybackContext& context, StatusLine& status, const Playlist& playlist, SourceRelease& release);

    const QList<PlayerPool>& pools() const { return _pools; }
    const PlayerPool* pool(const QString& sectionKey) const;
    // The engine source of the section; 0 when it has none.
    quint64 source(const QString& sectionKey) const;
    // The length of the section's recording; zero when it has none.
    std::chrono::milliseconds length(const QString& sectionKey) const;

    // Fetched files waiting to be loaded, in the order they arrived.
    const QList<AudioUrl>& localAudioFiles() const { return _localAudioFiles; }
    bool isLoadingFiles() const { return _isLoadingFiles; }
    int filesLoaded() const { return _filesLoaded; }
    int poolsCreated() const { return _poolsCreated; }

    // Starts the counters of a new load; the caller notifies.
    void beginLoading();
    // The fetch is no longer shown as under way (the loading view was cancelled); the fetch
    // itself goes on. The caller notifies.
    void hideLoadingFiles() { _isLoadingFiles = false; }
    // Fetches the recording of every playlist section through the cache, all at once.
    QCoro::Task<void> fetchAll();
    // Loads the fetched files into the engine one at a time, in playing order.
    QCoro::Task<void> createPools();
    // Forgets every pool; the engine's sources are disposed by the caller.
    void forgetPools();
    void resetPoolsCreated() { _poolsCreated = 0; }

    // Reads a recording through the cache and loads it, from the local file when the cache or
    // the download had it, else from its address. A ticket that goes stale in between ends the
    // load before the engine is asked.
    QCoro::Task<Result<Loaded>> loadRecording(QString scoreId, QString address,
                                             std::optional<Epoch::Ticket> ticket = std::nullopt);
    // Replaces the section's recording by the one of the tempo. The old source goes only once
    // the new one is loaded, so a failed load leaves the section playable; onRecordingReplaced
    // runs right after the swap.
    QCoro::Task<Result<void>> replaceRecording(int tempo, QString sectionKey);
    // Points the section's pool at another loaded source, keeping the old one loaded.
    void setSource(const QString& sectionKey, quint64 source);
    // Points the section's pool at another loaded source and releases the old one once none of
    // the section's voices (see noteVoice) still plays it.
    void swapRecording(const QString& sectionKey, quint64 source);
    // A voice of the section began: its recording is not released while the voice may sound
    // (the tail of a section that was left for the next one plays on to its end).
    void noteVoice(const QString& sectionKey, quint64 voice);
    QList<quint64> voicesOf(const QString& sectionKey) const;

    std::function<void()> onRecordingReplaced;

private:
    // Files checked or loaded side by side: enough to keep the workers busy.
    static constexpr int parallelFiles = 64;

    QCoro::Task<void> _fetch(AudioUrl entry);

    PlaybackContext& _context;
    StatusLine& _status;
    const Playlist& _playlist;
    SourceRelease& _release;
    QList<PlayerPool> _pools;
    // The voices each section started that may still sound.
    QHash<QString, QList<quint64>> _voices;
    QList<AudioUrl> _localAudioFiles;
    // The sections whose recording could not be had, with why in a musician's words.
    QHash<QString, QString> _fetchFailures;
    bool _isLoadingFiles = false;
    int _filesLoaded = 0;
    int _poolsCreated = 0;
};

} // namespace quorvel
