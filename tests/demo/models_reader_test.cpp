/*
 * Turns each plan of the demo catalogue into stored JSON, passes it through the projection
 * functions and parses the result with the model classes. The parsed score is then compared with
 * the plan it came from, so a writer and a reader that disagree on a field show up here. Click
 * tracks skip the projection and go to their reader beat by beat.
 */
#include "catalogue_plan.h"
#include "click_track.h"
#include "score_documents.h"

#include "models/click_data.h"
#include "models/library.h"
#include "models/score.h"
#include "models/score_document.h"

#include <gtest/gtest.h>

namespace quorvel::demo {
namespace {

// Image references as the writer gives them; the readers only check their form.
SectionImages imagesFor(const ScorePlan& score)
{
    // Holds one entry per distinct section key, gathered over the movements.
    SectionImages images;
    for (const auto& m : score.movements) {
        for (const auto& s : m.sections)
            images[s.key] = "image-" + stableId(s.key, 40) + "-1240x1754-png";
    }
    return images;
}

TEST(DemoDocuments, EveryScoreReadsAsTheProgramReceivesIt)
{
    for (const ScorePlan& plan : demoCatalogue()) {
        SCOPED_TRACE(plan.slug.toStdString());
        const Json stored = storedScore(plan, imagesFor(plan));
        // The stored document and its draft form face the same checks, so turning a score into a
        // draft must not cost it its slug or a movement.
        for (const Json& document : { stored, draftOf(stored) }) {
            const auto score = InitScore::fromJson(projectScore(document));
            ASSERT_TRUE(score.ok()) << score.error().toStdString();
            EXPECT_EQ(score->slug, plan.slug);
            ASSERT_EQ(score->movements.size(), plan.movements.size());
            // What the program caches must read again, as a content maker's check would do.
            const auto cached = parseScoreDocument(scoreDocumentText(*score));
            EXPECT_TRUE(cached.ok()) << cached.error().toStdString();
        }
        const auto item = LibraryItem::fromJson(projectLibraryItem(stored));
        ASSERT_TRUE(item.ok()) << item.error().toStdString();
        EXPECT_EQ(item->complete, plan.complete);
    }
}

TEST(DemoDocuments, MarkersAndLengthsArriveAsTheSectionsWereRendered)
{
    for (const ScorePlan& plan : demoCatalogue()) {
        const auto score = InitScore::fromJson(projectScore(storedScore(plan, imagesFor(plan))));
        ASSERT_TRUE(score.ok()) << score.error().toStdString();
        for (size_t m = 0; m < plan.movements.size(); ++m) {
            const MovementPlan& movement = plan.movements[m];
            EXPECT_EQ(score->movements[m].renderTail, movement.renderTail);
            for (size_t s = 0; s < movement.sections.size(); ++s) {
                const SectionPlan& section = movement.sections[s];
                const auto& read = score->movements[m].sections[s];
                SCOPED_TRACE((plan.slug + "/" + section.name).toStdString());
                ASSERT_TRUE(read.defaultSectionLength.has_value());
                EXPECT_DOUBLE_EQ(*read.defaultSectionLength, defaultSectionLength(section, movement));
                // Presence is compared before the value, so a marker lost on the way fails here,
                // while a section planned without one skips the comparison below.
                EXPECT_EQ(read.autoContinueMarker.has_value(), section.hasMarker);
                if (read.autoContinueMarker) {
                    // The plan has the marker in seconds and the reader counts milliseconds:
                    // 12.3456 s must arrive as 12346.
                    EXPECT_EQ(read.autoContinueMarker->count(), std::llround(markerSeconds(section) * 1000));
                }
                EXPECT_EQ(read.autoContinue, section.autoContinue);
            }
        }
    }
}

TEST(DemoDocuments, ClickTracksReadAsClickData)
{
    // A copy, so the movement and section reached through it stay alive while the track is built.
    const ScorePlan plan = demoCatalogue().front();
    const Json clicks = clickTrack(plan.movements.front().sections.front());
    for (const Json& beat : clicks) {
        const auto read = ClickData::fromJson(beat);
        ASSERT_TRUE(read.ok()) << read.error().toStdString();
    }
}

} // namespace
} // namespace quorvel::demo
