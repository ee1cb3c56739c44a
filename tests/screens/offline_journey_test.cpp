// A performer downloads the demo concerto for offline use on the score screen, and later, with
// the content service out of reach, opens it from the library and plays every section with the
// stems and the metronome: every file a session needs was in the download.
#include "support/practice_fixture.h"

#include "components/fading_label.h"
#include "components/icon_button.h"
#include "components/library/composer_score_list.h"
#include "components/library/composer_scores_model.h"
#include "components/library/library_section.h"
#include "components/library/library_view.h"
#include "components/score/score_navigation.h"
#include "providers/app_connection.h"
#include "providers/score_provider.h"
#include "screens/library_screen.h"

#include <QTest>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

class OfflineJourney : public PracticeFixture {
protected:
    // The concerto's card, scrolled into view in the library: its list and its row.
    std::optional<LibrarySection::CardPlace> concertoCard() const
    {
        auto* library = app->window().findChild<LibraryScreen*>();
        if (!library || !library->libraryView() || !library->libraryView()->section())
            return std::nullopt;
        return library->libraryView()->section()->showScore(demo::concertoId);
    }
    QVariant concertoCardData(int role) const
    {
        const std::optional<LibrarySection::CardPlace> place = concertoCard();
        return place ? place->list->model()->index(place->row, 0).data(role) : QVariant();
    }
    bool concertoShowsCheck() const { return concertoCardData(ComposerScoresModel::ReadyOfflineRole).toBool(); }
};

TEST_F(OfflineJourney, ADownloadedScorePlaysEverySectionWithStemsAndMetronomeWithoutTheService)
{
    openConcerto();
    auto* row = find<ScoreNavigation>();
    ASSERT_TRUE(row);
    QTest::mouseClick(row->downloadButton(), Qt::LeftButton);
    const OfflineDownload& download = context().score.offlineDownload();
    waitFor([&] { return !download.isRunning() && download.stage() != OfflineDownload::Stage::idle; }, "the download", 120000);
    ASSERT_EQ(download.stage(), OfflineDownload::Stage::ready) << download.progress().failure.toStdString();
    // 42 recordings, 72 stems, 6 click tracks and 6 pages.
    EXPECT_EQ(download.progress().filesTotal, 126);
    EXPECT_TRUE(row->offlineStatus()->text().startsWith("Ready offline: 126 files"));
    // The library marks it as being here.
    context().navigation.setCurrentIndex(NavigationProvider::library);
    QCoreApplication::processEvents();
    waitFor([&] { return concertoShowsCheck(); }, "the library's check");
    EXPECT_TRUE(concertoCardData(Qt::ToolTipRole).toString().contains("Ready offline"));

    // Later, with nothing answering at the service's addresses.
    app.reset();
    start({ 1440, 900 }, false);
    ASSERT_EQ(context().connection.status(), AppState::offline);
    waitFor([&] { return concertoShowsCheck(); }, "the library's check, offline");
    const std::optional<LibrarySection::CardPlace> card = concertoCard();
    ASSERT_TRUE(card);
    QTest::mouseClick(card->list->viewport(), Qt::LeftButton, {}, card->list->cardRect(card->row).center());
    waitFor([&] { return context().score.currentScore() && !context().score.isLoading(); }, "the score, offline");
    const Score score = *context().score.currentScore();
    for (const Movement& movement : score.setupMovements)
        playlist().addMovement(score, movement);
    ASSERT_TRUE(startSessionFromScore(playlist(), context().score, context().navigation));
    waitFor([this] { return !playlist().isSessionLoading(); }, "the session start");
    playlist().setMetronomeVolume(1.0);
    wait(playlist().setLayersEnabled(true));
    waitFor([this] { return !playlist().mixer().isLoadingLayers(); }, "the stems");
    ASSERT_TRUE(playlist().mixer().layersEnabled()) << playlist().status().error().toStdString();
    finishAnimations();

    const QList<Section> sections = playlist().playlist().sections();
    ASSERT_EQ(sections.size(), 6);
    playlist().startOrContinue();
    for (qsizetype i = 0; i < sections.size(); ++i) {
        const Section& section = sections[i];
        SCOPED_TRACE(section.key.toStdString() + " " + section.name.toStdString());
        advance(2000);
        ASSERT_EQ(playlist().playlist().current().sectionKey, section.key);
        EXPECT_TRUE(playlist().transport().isPlaying());
        EXPECT_GT(playlist().transport().heardPosition().count(), 1500000);
        // Its recording, its stems at their levels, its clicks and its page, all from the cache.
        ASSERT_TRUE(playlist().sources().pool(section.key));
        const LayerPlayerPool* stems = playlist().mixer().currentLayerPlayerPool();
        ASSERT_TRUE(stems);
        ASSERT_EQ(stems->players.size(), section.layers->size());
        for (const LayerPlayer& stem : stems->players)
            EXPECT_NE(stem.handle, 0u) << stem.layerName.toStdString();
        EXPECT_TRUE(playlist().metronome().isRunning());
        EXPECT_GT(playlist().metronome().currentBeatIndex(), 0);
        ASSERT_TRUE(playlist().images().currentSectionImage());
        EXPECT_TRUE(playlist().images().currentSectionImage()->contains(score.id));
        if (i + 1 < sections.size())
            playlist().skipToNextSection();
    }
    EXPECT_EQ(playlist().status().error().toStdString(), "");
}

} // namespace
} // namespace quorvel::test
