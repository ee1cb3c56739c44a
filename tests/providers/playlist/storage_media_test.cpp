// The playlist holder's storage adapter on real files: section preferences written and read
// back through the storage controller, and stem addresses built by the address rules.
#include "providers/playlist/storage_playlist_media.h"

#include "controllers/persistent_data_controller.h"
#include "platform/http_client.h"
#include "platform/http_reachability.h"
#include "platform/virtual_scheduler.h"

#include "playlist_fixture.h"
#include "support/wait.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quorvel;

// Drives the adapter through a real controller over a temporary folder, waiting for each
// asynchronous call before the next. The steps build on each other: the first read must find
// nothing, so that the later reads can only return what the write and then the update stored. The
// address checks at the end need no stored file, only a score and a section in memory.
TEST(StoragePlaylistMedia, SectionPreferencesRoundTripAndStemAddressesFollowTheRules)
{
    // Settings are filled in before the controller is built from them, and the folder, declared
    // first, is destroyed last, after the objects that work in it.
    QTemporaryDir documents;
    Settings settings;
    settings.documentsDir = documents.path();
    settings.cmsApiBase = QStringLiteral("http://127.0.0.1:9");
    settings.storageBase = QStringLiteral("https://storage.test/storage/v1/object/public/");
    VirtualScheduler scheduler;
    HttpClient http;
    HttpReachability reachability(QString(), scheduler);
    PersistentDataController storage(http, settings, reachability);
    StoragePlaylistMedia media(storage);

    // The two tempos differ, 96 and 100, so a mix-up between them would break the equality after
    // reading back.
    SectionPrefs prefs;
    prefs.sectionKey = "a";
    prefs.defaultTempo = 96;
    prefs.userTempo = 100;
    prefs.sectionVolume = 0.7;
    prefs.layers = QList<Layer> { { "w", 1.0 }, { "s", 0.4 } };
    EXPECT_FALSE(test::wait(media.readSectionPrefs("score-1", "a")).has_value());
    ASSERT_TRUE(test::wait(media.writeSectionPrefs("score-1", "a", prefs)).ok());
    EXPECT_EQ(test::wait(media.readSectionPrefs("score-1", "a")), prefs);
    prefs.looped = true;
    ASSERT_TRUE(test::wait(media.updateSectionPrefs("score-1", "a", prefs)).ok());
    EXPECT_EQ(test::wait(media.readSectionPrefs("score-1", "a")), prefs);
    // A section key that would leave the score's folder is refused, not written.
    EXPECT_FALSE(test::wait(media.writeSectionPrefs("score-1", "../escape", prefs)).ok());

    // Comparing with the controller's own rules shows only that both agree; the fixed ending pins
    // the result itself: layer tempo 75 and layer "s" give "_75_s.mp3".
    Score score;
    score.slug = "concerto";
    score.pathName = "Concerto";
    Section section = test::makeSection({ "a" }, "m1", "score-1");
    section.userLayerTempo = 75;
    EXPECT_EQ(media.audioLayerUrl(score, section, "s"), storage.addresses().getAudioLayerUrl("concerto", "Concerto", section, "s"));
    EXPECT_TRUE(media.audioLayerUrl(score, section, "s").endsWith("_75_s.mp3"));
}
