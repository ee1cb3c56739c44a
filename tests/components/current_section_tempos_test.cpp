// The practice screen's tempo chooser on the playback holder in virtual time: its chips for the
// current section, side by side up to 13 tempos and overlapping from 14, and in layers mode the
// tempos without stems faint and deaf to a press.
#include "actions/practice/practice_presenter.h"
#include "components/practice/current_section_tempos.h"
#include "providers/navigation_provider.h"

#include "../providers/playlist/playlist_fixture.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// One movement of one section with `tempos` from 60 in steps of 2; stems "w" at the tempos
// `layerTempos` only.
struct TempoSession : PlaylistHarness {
    // The section is filled in completely before the score is built and the session started.
    // `tempos` must not be empty, as its first and last values are read; `layerTempos` may be, and
    // then no tempo has a stem.
    TempoSession(const QList<int>& tempos, const QList<int>& layerTempos)
    {
        movement = makeMovement("m1", 1, { { "a" } });
        Section& section = movement.setupSections.first();
        section.tempoRange = tempos;
        // Only the two ends, where tempoRange holds every tempo: 60, 62 ... 84 becomes 60 and 84.
        section.tempoRangeFull = { tempos.first(), tempos.last() };
        section.step = 2;
        section.defaultTempo = tempos.first();
        // Drops whatever the helper put in, leaving exactly one file for each tempo of the test.
        section.fileList.clear();
        for (int tempo : tempos)
            section.fileList << QStringLiteral("https://storage.test/demo/") + audioName(section.key, tempo);
        section.layers = QStringList { QStringLiteral("w") };
        section.tempoRangeLayers = layerTempos;
        // The movement is copied into the list here, so a change to the section after this line
        // would not reach the score.
        score = makeScore("score-1", { movement });
        score.layers = QStringList { QStringLiteral("w") };
        provideFiles(score);
        // Each stem is registered twice, with the media source and with the audio backend under
        // its cache path.
        for (int tempo : layerTempos) {
            const QString stem = DelayedMedia::stemFileName(section.key, tempo, QStringLiteral("w"));
            media.addAudio(stem);
            backend.addFile(QStringLiteral("/cache/") + stem, 30000);
        }
        startSession(score, { movement });
        provider.setMovementIndexByKey("m1");
        // Runs the work already due without moving the virtual clock.
        scheduler.advance(0);
    }

    Movement movement;
    Score score;
    NavigationProvider navigation;
    // Declared after the navigation it refers to, so it is built later and destroyed earlier; the
    // provider and scheduler belong to the base and exist before both.
    PracticePresenter presenter { provider, navigation, scheduler };
};

// A count of 13 gives 60 to 84, and 14 gives 60 to 86.
QList<int> temposFrom60(int count)
{
    QList<int> tempos;
    for (int i = 0; i < count; ++i)
        tempos << 60 + 2 * i;
    return tempos;
}

TEST(CurrentSectionTempos, FourteenTempoChipsOverlapThirteenDoNot)
{
    struct Case {
        int count;
        bool overlap;
    };
    // 13 and 14 sit on either side of the limit; 20 shows that the overlap stays beyond it.
    for (const Case c : { Case { 13, false }, Case { 14, true }, Case { 20, true } }) {
        TempoSession session(temposFrom60(c.count), {});
        QWidget host;
        // Wide enough for one row, so that the number of chips and not a lack of room decides the
        // overlap.
        host.resize(2400, 400);
        auto* tempos = new CurrentSectionTempos(session.presenter, &host);
        tempos->setGeometry(0, 0, 2400, 400);
        host.show();
        // Lets the pending layout run, since the chips' geometry is read next.
        QCoreApplication::processEvents();
        ASSERT_EQ(tempos->chips().size(), c.count);
        for (int i = 1; i < c.count; ++i) {
            const QRect left = tempos->chips().at(i - 1)->geometry();
            const QRect right = tempos->chips().at(i)->geometry();
            ASSERT_EQ(left.top(), right.top()) << c.count << " tempos wrapped";
            // QRect::right() is the last pixel inside, so chips that merely touch do not count:
            // one at 0 and 40 wide ends at 39, and a neighbour at 40 gives 40 < 39, false. A
            // neighbour at 30 would overlap.
            EXPECT_EQ(right.left() < left.right(), c.overlap) << c.count << " tempos, chip " << i;
        }
        EXPECT_EQ(tempos->chips().first()->accessibleName(), "Set tempo to 60");
    }
}

TEST(CurrentSectionTempos, InLayersModeChipsWithoutStemsAreFaintAndTakeNoPress)
{
    TempoSession session({ 60, 64, 68, 72 }, { 60, 64 });
    session.provider.setLayersEnabled(true);
    session.scheduler.advance(0);
    // Without this the chips would be checked in normal mode, where stems do not matter.
    ASSERT_TRUE(session.provider.mixer().layersEnabled());
    CurrentSectionTempos tempos(session.presenter);
    tempos.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(tempos.chips().size(), 4);
    for (CurrentTempoChip* chip : tempos.chips()) {
        // 64 is the highest tempo given stems above, so 60 and 64 are allowed and 68 and 72 are
        // not.
        const bool allowed = chip->tempo() <= 64;
        EXPECT_EQ(chip->isAllowed(), allowed) << chip->tempo();
        EXPECT_EQ(chip->toolTip(), allowed ? QStringLiteral("Set tempo to %1").arg(chip->tempo())
                                           : QStringLiteral("Tempo %1 is not available for layers mode").arg(chip->tempo()));
    }
    // A press on a faint chip changes nothing.
    const int before = session.provider.tempo().currentTempo().value_or(0);
    // The last chip is 72, one of those without stems.
    QTest::mouseClick(tempos.chips().last(), Qt::LeftButton);
    // Gives a change that was merely delayed time to show up before the tempo is compared.
    session.scheduler.advance(100);
    EXPECT_EQ(session.provider.tempo().currentTempo().value_or(0), before);
    // The press must not have set off loading or playback either.
    EXPECT_EQ(session.provider.appState(), AppState::idle);
}

} // namespace
} // namespace quorvel::test
