#include "providers/playlist/section_sources.h"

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
    _localAudioFiles.clear();
    _poolsCreated = 0;
    _filesLoaded = 0;
    _isLoadingFiles = true;
}

QCoro::Task<void> SectionSources::fetchAll()
{
    QList<AudioUrl> entries;
    for (const Section& section : _playlist.sections())
        entries.append(AudioUrl { section.sectionIndex, section.key, recordingAddress(section) });
    _status.setMessage(QStringLiteral("Getting files..."));
    // Every fetch starts at once; then each is waited for in turn.
    std::vector<QCoro::Task<void>> fetches;
    fetches.reserve(entries.size());
    for (const AudioUrl& entry : entries)
        fetches.push_back(_fetch(entry));
    for (auto& fetch : fetches)
        co_await fetch;
    _isLoadingFiles = false;
    _context.notify();
}

QCoro::Task<void> SectionSources::_fetch(AudioUrl entry)
{
    const QString scoreId = _playlist.sections().isEmpty() ? QString() : _playlist.sections().first().scoreId;
    const Epoch::Ticket ticket = _context.session.ticket();
    const PlaylistMedia::AudioFile file = co_await _context.media.readAudioFile(scoreId, RemoteAddresses::audioFileName(entry.path), entry.path);
    if (!ticket.isCurrent())
        co_return;
    _localAudioFiles.append(AudioUrl { entry.sectionIndex, entry.sectionKey, file.path });
    ++_filesLoaded;
    _context.notify();
}

QCoro::Task<void> SectionSources::createPools()
{
    const Epoch::Ticket ticket = _context.session.ticket();
    // The fetches finish in any order; the pools follow the playlist.
    QList<AudioUrl> entries = _localAudioFiles;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const AudioUrl& a, const AudioUrl& b) { return a.sectionIndex < b.sectionIndex; });
    _localAudioFiles = entries;
    for (const AudioUrl& entry : entries) {
        const Result<quint64> loaded = co_await _context.backend.loadFile(entry.path);
        if (!ticket.isCurrent())
            co_return;
        if (!loaded) {
            _status.setError(QStringLiteral("Error loading audio source: ") + loaded.error());
            continue;
        }
        _pools.append(PlayerPool { entry.sectionIndex, entry.sectionKey, *loaded, 1.0 });
        ++_poolsCreated;
        _context.notify();
    }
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
    if (ticket && !ticket->isCurrent())
        co_return fail(QStringLiteral("the session was replaced"));
    // Plain statements, not one conditional expression: g++ 12 destroys the result of a
    // co_await inside ?: twice.
    Result<quint64> source = fail(QString());
    if (file.hasBytes)
        source = co_await _context.backend.loadFile(file.path);
    else
        source = co_await _context.backend.loadUrl(address);
    if (ticket && !ticket->isCurrent())
        co_return fail(QStringLiteral("the session was replaced"));
    if (!source)
        co_return fail(source.error());
    co_return Loaded { *source, file.hasBytes };
}

QCoro::Task<Result<void>> SectionSources::replaceRecording(int tempo, QString sectionKey)
{
    const Section* found = _playlist.section(sectionKey);
    if (!found)
        co_return fail(QStringLiteral("no section ") + sectionKey);
    const int index = int(found->tempoRange.indexOf(tempo));
    if (index < 0 || index >= found->fileList.size())
        co_return fail(QStringLiteral("no recording at tempo ") + QString::number(tempo));
    const QString scoreId = found->scoreId;
    const QString address = found->fileList[index];
    const int sectionIndex = found->sectionIndex;
    const Epoch::Ticket ticket = _context.session.ticket();

    _status.setMessage(QStringLiteral("Updating audio..."));
    const Result<Loaded> loaded = co_await loadRecording(scoreId, address, ticket);
    if (!ticket.isCurrent())
        co_return fail(QStringLiteral("the session was replaced"));
    if (!loaded) {
        _status.setMessage(QStringLiteral("Ready"));
        co_return fail(loaded.error());
    }

    // The old source goes once no voice of the section plays it: a tail of the section keeps
    // sounding to its end.
    auto pool = std::find_if(_pools.begin(), _pools.end(), [&](const PlayerPool& p) { return p.sectionKey == sectionKey; });
    if (pool == _pools.end()) {
        const PlayerPool created { sectionIndex, sectionKey, 0, 1.0 };
        const auto at = std::find_if(_pools.begin(), _pools.end(),
                                     [&](const PlayerPool& p) { return p.sectionIndex > created.sectionIndex; });
        pool = _pools.insert(at, created);
    } else if (loaded->local && pool->audioSource) {
        _release.release(pool->audioSource, voicesOf(sectionKey));
    }
    pool->audioSource = loaded->source;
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
    if (voice)
        voices.append(voice);
}

QList<quint64> SectionSources::voicesOf(const QString& sectionKey) const
{
    return _voices.value(sectionKey);
}

void SectionSources::setSource(const QString& sectionKey, quint64 source)
{
    for (PlayerPool& candidate : _pools) {
        if (candidate.sectionKey == sectionKey)
            candidate.audioSource = source;
    }
    _context.notify();
}

} // namespace quorvel
