/*
 * Recordings reach the engine in two passes: fetchAll gets the files and notes which failed, then
 * createPools loads them and builds one pool per section. beginLoading clears the lists both
 * passes share, so it has to run before the fetch, and forgetPools has to run before pools are
 * built anew, as createPools only appends. Later tempo changes go through replaceRecording, or
 * through swapRecording and setSource when the caller has loaded the source itself. The pools stay
 * sorted by section index throughout, and the noted voices decide when a replaced source may be
 * released.
 */
#include "providers/playlist/section_sources.h"

#include "platform/tasks_at_most.h"
#include "platform/http_failure.h"

#include "providers/playlist/playlist_log.h"

#include "services/remote_addresses.h"

#include <algorithm>
#include <vector>

namespace quorvel {

QString recordingAddress(const Section& section)
{
    const Result<QString> address = RemoteAddresses::getAudioUrl(section);
    return address ? *address : QString();
}

SectionSources::SectionSources(PlaybackContext& context, StatusLine& status, const Playlist& playlist, SourceRelease& release)
    : _context(context)
    , _status(status)
    , _playlist(playlist)
    , _release(release)
{
}

const PlayerPool* SectionSources::pool(const QString& sectionKey) const
{
    // The pointer given back points into the list, so it holds only until a pool is added or the
    // pools are forgotten; don't keep it across a co_await.
    for (const PlayerPool& candidate : _pools) {
        if (candidate.sectionKey == sectionKey)
            return &candidate;
    }
    return nullptr;
}

quint64 SectionSources::source(const QString& sectionKey) const
{
    const PlayerPool* found = pool(sectionKey);
    return found ? found->audioSource : 0;
}

std::chrono::milliseconds SectionSources::length(const QString& sectionKey) const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(_context.backend.length(source(sectionKey)));
}

void SectionSources::beginLoading()
{
    // Pools and noted voices are left alone here; forgetPools drops those.
    _localAudioFiles.clear();
    _fetchFailures.clear();
    _poolsCreated = 0;
    _filesLoaded = 0;
    _isLoadingFiles = true;
}

QCoro::Task<void> SectionSources::fetchAll()
{
    // The list lives in this coroutine's frame while the fetches are awaited, which lets the
    // lambda refer to it; each fetch then gets its own copy of the entry.
    QList<AudioUrl> entries;
    for (const Section& section : _playlist.sections())
        entries.append(AudioUrl { section.sectionIndex, section.key, recordingAddress(section) });
    _status.setMessage(QStringLiteral("Getting files..."));
    co_await forEachAtMost(entries.size(), parallelFiles, [&](qsizetype i) { return _fetch(entries[i]); });
    _isLoadingFiles = false;
    _context.notify();
}

QCoro::Task<void> SectionSources::_fetch(AudioUrl entry)
{
    const QString scoreId = _playlist.sections().isEmpty() ? QString() : _playlist.sections().first().scoreId;
    // Taken before the first suspension, so a session that starts during the download is noticed
    // and the late file doesn't land in the new session's list.
    const Epoch::Ticket ticket = _context.session.ticket();
    const PlaylistMedia::AudioFile file = co_await _context.media.readAudioFile(scoreId, RemoteAddresses::audioFileName(entry.path), entry.path);
    if (!ticket.isCurrent())
        co_return;
    // A failed fetch is listed too. createPools walks this list, and without the entry the section
    // would be passed over with no error shown.
    _localAudioFiles.append(AudioUrl { entry.sectionIndex, entry.sectionKey, file.path });
    if (!file.available)
        _fetchFailures.insert(entry.sectionKey, file.failure);
    // Counts finished fetches, failed ones included, so with 10 sections and 2 failures the count
    // still reaches 10.
    ++_filesLoaded;
    _context.notifySoon();
}

QCoro::Task<void> SectionSources::createPools()
{
    const Epoch::Ticket ticket = _context.session.ticket();
    // The fetches finish in any order; the pools follow the playlist.
    QList<AudioUrl> entries = _localAudioFiles;
    // Files that arrived as sections 2, 0, 1 are put back as 0, 1, 2.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const AudioUrl& a, const AudioUrl& b) { return a.sectionIndex < b.sectionIndex; });
    _localAudioFiles = entries;
    // The files are read side by side on the workers; the pools follow the playlist. A recording
    // that could not be had is not loaded: it is said as such, not as a file that is missing.
    std::vector<std::optional<Result<PlaybackBackend::SourceId>>> loaded(size_t(entries.size()));
    co_await forEachAtMost(entries.size(), parallelFiles, [&](qsizetype i) -> QCoro::Task<void> {
        // The slot gets a failure instead of staying empty, because the loop below dereferences
        // every slot. Each task writes only its own slot, so the order in which they finish
        // doesn't matter.
        if (!ticket.isCurrent() || _fetchFailures.contains(entries[i].sectionKey)) {
            loaded[size_t(i)] = Result<PlaybackBackend::SourceId>(fail(QStringLiteral("not loaded")));
            co_return;
        }
        loaded[size_t(i)] = co_await _context.backend.loadFile(entries[i].path);
        // The first dereference opens the optional, the second tests the result in it. The count
        // rises as each load ends, before the pool itself is appended below, so the progress can
        // run ahead of the pools.
        if (ticket.isCurrent() && *loaded[size_t(i)]) {
            ++_poolsCreated;
            _context.notifySoon();
        }
    });
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Result<PlaybackBackend::SourceId>& source = *loaded[size_t(i)];
        if (!ticket.isCurrent()) {
            // A newer session took over: what was loaded for this one goes again.
            if (source)
                _context.backend.dispose(*source);
            continue;
        }
        // Asked before the load result: the slot of such a section holds the placeholder "not
        // loaded", which would otherwise be shown as an engine error.
        if (const auto failed = _fetchFailures.constFind(entries[i].sectionKey); failed != _fetchFailures.cend()) {
            const Section* section = _playlist.section(entries[i].sectionKey);
            const QString reason = failed->isEmpty() ? httpFailureReason(HttpFailure::unreachable) : *failed;
            _status.setError(QStringLiteral("The recording of section %1 could not be downloaded: %2")
                                 .arg(section ? section->name : entries[i].sectionKey, reason));
            continue;
        }
        if (!source) {
            _status.setError(QStringLiteral("Error loading audio source: ") + source.error());
            continue;
        }
        // Appending in sorted order gives the pools the ascending section index that
        // replaceRecording relies on to find its insertion place.
        _pools.append(PlayerPool { entries[i].sectionIndex, entries[i].sectionKey, *source, 1.0 });
    }
    _context.notifySoon();
}

void SectionSources::forgetPools()
{
    _pools.clear();
    _voices.clear();
    _poolsCreated = 0;
}

QCoro::Task<Result<SectionSources::Loaded>> SectionSources::loadRecording(QString scoreId, QString address,
                                                                          std::optional<Epoch::Ticket> ticket)
{
    const PlaylistMedia::AudioFile file = co_await _context.media.readAudioFile(scoreId, RemoteAddresses::audioFileName(address), address);
    // Checked after each suspension. A caller that passes no ticket gets its result whatever
    // session is in force by then.
    if (ticket && !ticket->isCurrent())
        co_return fail(QStringLiteral("the session was replaced"));
    // Plain statements, not one conditional expression: g++ 12 destroys the result of a
    // co_await inside ?: twice.
    Result<quint64> source = fail(QString());
    if (file.available)
        source = co_await _context.backend.loadFile(file.path);
    else
        source = co_await _context.backend.loadUrl(address);
    if (ticket && !ticket->isCurrent())
        co_return fail(QStringLiteral("the session was replaced"));
    if (!source)
        co_return fail(source.error());
    co_return Loaded { *source, file.available };
}

QCoro::Task<Result<void>> SectionSources::replaceRecording(int tempo, QString sectionKey)
{
    const Section* found = _playlist.section(sectionKey);
    if (!found)
        co_return fail(QStringLiteral("no section ") + sectionKey);
    // The tempos and the files are parallel lists: with tempos 60, 80, 100, tempo 80 gives index 1
    // and so the second file. An unknown tempo gives -1, and the upper bound covers a file list
    // shorter than the tempo list.
    const int index = int(found->tempoRange.indexOf(tempo));
    if (index < 0 || index >= found->fileList.size())
        co_return fail(QStringLiteral("no recording at tempo ") + QString::number(tempo));
    // Copied out before the co_await, since the playlist may change during the load and leave the
    // section pointer dangling.
    const QString scoreId = found->scoreId;
    const QString address = found->fileList[index];
    const int sectionIndex = found->sectionIndex;
    const Epoch::Ticket ticket = _context.session.ticket();

    _status.setMessage(QStringLiteral("Updating audio..."));
    const Result<Loaded> loaded = co_await loadRecording(scoreId, address, ticket);
    // Tested ahead of the load error, so that a replaced session leaves without writing "Ready"
    // over the new session's message.
    if (!ticket.isCurrent())
        co_return fail(QStringLiteral("the session was replaced"));
    if (!loaded) {
        _status.setMessage(QStringLiteral("Ready"));
        co_return fail(loaded.error());
    }

    // The old source goes once no voice of the section plays it: a tail of the section keeps
    // sounding to its end.
    auto pool = std::find_if(_pools.begin(), _pools.end(), [&](const PlayerPool& p) { return p.sectionKey == sectionKey; });
    // A section whose first load failed has no pool yet. It is put before the first pool with a
    // higher index: section 2 goes between 1 and 3, or at the end when no index is higher.
    if (pool == _pools.end()) {
        const PlayerPool created { sectionIndex, sectionKey, 0, 1.0 };
        const auto at = std::find_if(_pools.begin(), _pools.end(),
                                     [&](const PlayerPool& p) { return p.sectionIndex > created.sectionIndex; });
        pool = _pools.insert(at, created);
    } else if (loaded->local && pool->audioSource) {
        _release.release(pool->audioSource, voicesOf(sectionKey));
    }
    pool->audioSource = loaded->source;
    // Runs after the pool has the new source, so a handler that asks for the section's source gets
    // the new one.
    if (onRecordingReplaced)
        onRecordingReplaced();
    _status.setMessage(QStringLiteral("Ready"));
    co_return Result<void>();
}

void SectionSources::swapRecording(const QString& sectionKey, quint64 source)
{
    for (PlayerPool& candidate : _pools) {
        if (candidate.sectionKey != sectionKey)
            continue;
        // Passing the source already in place must not release it, as the pool goes on using it.
        if (candidate.audioSource && candidate.audioSource != source)
            _release.release(candidate.audioSource, voicesOf(sectionKey));
        candidate.audioSource = source;
    }
    _context.notify();
}

void SectionSources::noteVoice(const QString& sectionKey, quint64 voice)
{
    QList<quint64>& voices = _voices[sectionKey];
    // Those that no longer sound are of no more concern.
    voices.removeIf([this](quint64 noted) { return _context.backend.position(noted).count() <= 0; });
    // Appended only after the clearing above, which takes a position of zero for a voice that has
    // ended; a voice just started may still be there. A zero handle merely clears the list.
    if (voice)
        voices.append(voice);
}

QList<quint64> SectionSources::voicesOf(const QString& sectionKey) const
{
    return _voices.value(sectionKey);
}

void SectionSources::setSource(const QString& sectionKey, quint64 source)
{
    // The pool's reference to the old source is overwritten, so a caller that wants it back or
    // disposed has to keep its id.
    for (PlayerPool& candidate : _pools) {
        if (candidate.sectionKey == sectionKey)
            candidate.audioSource = source;
    }
    _context.notify();
}

} // namespace quorvel
