// The gallery driver's way to the practice screen: a session of the demo score with stems,
// started as the score screen's start button starts it, played in virtual time on the manual
// device so that every picture shows the same beat.
#include "gallery_driver.h"

#include "actions/open_score.h"
#include "actions/start_session.h"
#include "audio/manual_device.h"
#include "platform/run_to_completion.h"
#include "providers/library_provider.h"
#include "providers/navigation_provider.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/score_provider.h"
#include "services/remote_addresses.h"

#include <QTextStream>
#include <QUrl>

namespace quorvel::tool {

std::optional<Score> GalleryDriver::_practiceScore()
{
    AppContext& holders = context();
    for (const LibraryItem& item : holders.library.library()) {
        std::optional<Score> score = runToCompletion(openScoreFromLibrary(
            OpenScoreHolders { holders.score, holders.library, holders.navigation }, item, OpenedFrom::grid));
        if (score && !score->layers.isEmpty())
            return score;
    }
    QTextStream(stderr) << "gallery: the catalogue has no score with stems\n";
    return std::nullopt;
}

void GalleryDriver::startPractice(int movements)
{
    startPracticeHeldAt(movements, -1);
}

void GalleryDriver::startPracticeHeldAt(int movements, int held)
{
    const std::optional<Score> score = _practiceScore();
    if (!score)
        return;
    PlaylistProvider& list = playlist();
    for (const Movement& movement : score->setupMovements.mid(0, movements))
        list.addMovement(*score, movement);
    // The sections in playing order, to find the held one's recording before the start fetches it.
    list.buildPlaylist(*score);
    const QList<Section> sections = list.playlist().sections();
    if (held >= 0 && held < sections.size()) {
        const Result<QString> address = RemoteAddresses::getAudioUrl(sections.at(held));
        // Part of the recording, then nothing until the driver lets go.
        if (!_holdMidway(address ? QUrl(*address).path() : QString(), 20000))
            QTextStream(stderr) << "gallery: the service takes no test controls; the loading runs to its end\n";
    }
    if (!startSessionFromScore(list, context().score, context().navigation))
        return;
    if (!_heldPath.isEmpty()) {
        // The files are fetched all at once: until every other one is in.
        const int others = int(sections.size()) - 1;
        waitFor([&] { return list.sources().isLoadingFiles() && list.sources().filesLoaded() >= others; });
    } else {
        waitFor([&] { return !list.isSessionLoading() && !list.sources().isLoadingFiles(); });
    }
    advance(0);
}

void GalleryDriver::play(qint64 ms)
{
    runToCompletion(playlist().startOrContinue());
    advance(ms);
}

void GalleryDriver::advance(qint64 ms)
{
    if (_virtualTime) {
        _virtualTime->advance(ms);
        _virtualTime->drain();
    }
    _settle();
}

} // namespace quorvel::tool
