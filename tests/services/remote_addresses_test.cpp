// The address rules, checked character for character against a hand-worked section.
#include "services/remote_addresses.h"

#include "platform/app_info.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Compares the built addresses for audio files, click data, audio layers, images and installers as
// whole strings, so a changed slash, separator or encoding fails a test. Storage addresses start
// with B and image addresses with C, and both bases end in a slash, so the first segment is joined
// on directly. The builders report a refused name through an empty list or an empty string, while
// the tempo lookup returns a Result with an error text.
const QString B = QStringLiteral("https://storage.example/storage/v1/object/public/");
const QString C = QStringLiteral("https://cdn.example/images/demo/production/");

// The default tempo 65 is the middle entry of the range, so a test can tell it from either end.
// The movement index 2 shows up twice in an address, as a folder and inside the file name.
Section workedSection(std::optional<int> multiplier = std::nullopt)
{
    Section section;
    section.name = QStringLiteral("B1");
    section.movementIndex = 2;
    section.tempoRangeFull = { 60, 70 };
    section.step = 5;
    section.defaultTempo = 65;
    section.tempoMultiplier = multiplier;
    section.tempoRange = { 60, 65, 70 };
    return section;
}

TEST(RemoteAddresses, WorkedExampleComesOutToTheCharacter)
{
    const RemoteAddresses addresses(B, C);
    const QStringList files = addresses.setFileList(QStringLiteral("sample-concerto"), QStringLiteral("SampleConcerto"), 2,
                                                    { 60, 65, 70 }, QStringLiteral("B1"));
    EXPECT_EQ(files, QStringList({ B + "sample-concerto/2/B1/SampleConcerto_2_B1_60.mp3",
                                   B + "sample-concerto/2/B1/SampleConcerto_2_B1_65.mp3",
                                   B + "sample-concerto/2/B1/SampleConcerto_2_B1_70.mp3" }));
    // Click data lies in a CLICKDATA folder next to the section folders, so the section name
    // appears only in the file name.
    EXPECT_EQ(addresses.getClickDataUrl("sample-concerto", "SampleConcerto", 2, "B1", 65),
              B + "sample-concerto/2/CLICKDATA/SampleConcerto_2_B1_65.json");
    // No tempo is passed in. With userLayerTempo unset the address carries 65, the section's
    // default tempo. The double slash after STEMS belongs to the exact address.
    EXPECT_EQ(addresses.getAudioLayerUrl("sample-concerto", "SampleConcerto", workedSection(), "s"),
              B + "sample-concerto/2/B1/STEMS//SampleConcerto_2_B1_65_s.mp3");
    EXPECT_EQ(RemoteAddresses::audioFileName(files.at(2)), "SampleConcerto_2_B1_70.mp3");
    // The leading "image-" goes and the last dash turns into the dot of the extension.
    // imageFileName must then drop the query as well as the folders.
    const QString image = addresses.getImageUrl("image-0a1b2c3d-1920x1080-png");
    EXPECT_EQ(image, C + "0a1b2c3d-1920x1080.png?w=1536&auto=format");
    EXPECT_EQ(RemoteAddresses::imageFileName(image), "0a1b2c3d-1920x1080.png");
    // The installer is this platform's package: a disk image on macOS, a Debian package here.
#ifdef Q_OS_MACOS
    EXPECT_EQ(addresses.installerUrl("1.4.0"), B + "/app_release/Quorvel_v1.4.0.dmg");
#else
    // B already ends in a slash and the installer path starts with one, so the expected address
    // has two in a row.
    EXPECT_EQ(addresses.installerUrl("1.4.0"), B + "/app_release/Quorvel_v1.4.0.deb");
#endif
}

TEST(RemoteAddresses, LayersIgnoreTheMultiplierAndFollowTheLayerTempo)
{
    const RemoteAddresses addresses(B, C);
    // Files of the full section would use 65 x 2 = 130 with this multiplier; a layer address has
    // to stay at 65.
    Section section = workedSection(2);
    EXPECT_EQ(addresses.getAudioLayerUrl("sample-concerto", "SampleConcerto", section, "s"),
              B + "sample-concerto/2/B1/STEMS//SampleConcerto_2_B1_65_s.mp3");
    // Once set, the layer tempo wins over the default of 65.
    section.userLayerTempo = 60;
    EXPECT_EQ(addresses.getAudioLayerUrl("sample-concerto", "SampleConcerto", section, "hn"),
              B + "sample-concerto/2/B1/STEMS//SampleConcerto_2_B1_60_hn.mp3");
}

TEST(RemoteAddresses, ImageReferences)
{
    struct Case {
        const char* ref;
        const char* expected;
    };
    // One leading "image-" is removed, and after that only the last dash becomes a dot. So
    // "image-image-ab-1x1-jpg" gives "image-ab-1x1.jpg", a reference without the prefix still gets
    // its extension, and one without a dash passes unchanged.
    const Case cases[] = {
        { "image-0a1b2c3d-1920x1080-png", "0a1b2c3d-1920x1080.png" },
        { "nodash", "nodash" },
        { "image-image-ab-1x1-jpg", "image-ab-1x1.jpg" },
        { "plain-png", "plain.png" },
    };
    const RemoteAddresses addresses(B, C);
    for (const Case& c : cases)
        EXPECT_EQ(addresses.getImageUrl(c.ref), C + c.expected + "?w=1536&auto=format") << c.ref;
}

// Each name is one percent-encoded segment: a space, "?", "#", "%" or a non-ASCII letter cannot
// add a folder, a query or a fragment, and the cache gets the name back by decoding the segment.
TEST(RemoteAddresses, EveryNameIsOnePercentEncodedSegment)
{
    const RemoteAddresses addresses(B, C);
    const QStringList files = addresses.setFileList("my concerto", "Dvořák", 1, { 60 }, "A?b#c%d");
    ASSERT_EQ(files.size(), 1);
    // The names are encoded but the underscores that join them stay as they are. The two accented
    // letters take two UTF-8 bytes each, hence %C5%99 and %C3%A1.
    EXPECT_EQ(files[0], B + "my%20concerto/1/A%3Fb%23c%25d/Dvo%C5%99%C3%A1k_1_A%3Fb%23c%25d_60.mp3");
    EXPECT_EQ(QUrl::fromPercentEncoding(RemoteAddresses::audioFileName(files[0]).toUtf8()), "Dvořák_1_A?b#c%d_60.mp3");
    EXPECT_EQ(addresses.getClickDataUrl("s", "P", 1, "x y", 60), B + "s/1/CLICKDATA/P_1_x%20y_60.json");
    Section section = workedSection();
    // A plus sign may stand bare in a path, yet it is encoded here too.
    EXPECT_EQ(addresses.getAudioLayerUrl("s", "P", section, "b+g"), B + "s/2/B1/STEMS//P_2_B1_65_b%2Bg.mp3");
    EXPECT_EQ(addresses.getImageUrl("image-a b-1x1-png"), C + "a%20b-1x1.png?w=1536&auto=format");
    EXPECT_EQ(addresses.installerUrl("1.4.0?x"), B + "/app_release/Quorvel_v1.4.0%3Fx" + installerExtension());
}

// A name that is not one safe segment gives no address at all, whichever builder it reaches.
TEST(RemoteAddresses, NamesThatAreNotOneSafeSegmentGiveNoAddress)
{
    const RemoteAddresses addresses(B, C);
    // Built from a QChar because a "\0" literal would be read as an empty string, a case the list
    // already has.
    const QString nul(QChar(0));
    for (const QString& bad : { QString(), QString("."), QString(".."), QString("../../../../tmp/x"), QString("a/b"),
                                QString("a\nb"), "a" + nul }) {
        const std::string shown = bad.toStdString();
        EXPECT_TRUE(addresses.setFileList(bad, "P", 1, { 60 }, "A").isEmpty()) << shown;
        EXPECT_TRUE(addresses.setFileList("s", bad, 1, { 60 }, "A").isEmpty()) << shown;
        EXPECT_TRUE(addresses.setFileList("s", "P", 1, { 60 }, bad).isEmpty()) << shown;
        EXPECT_TRUE(addresses.getClickDataUrl("s", bad, 1, "A", 60).isEmpty()) << shown;
        EXPECT_TRUE(addresses.getAudioLayerUrl("s", "P", workedSection(), bad).isEmpty()) << shown;
        // The section name reaches a layer address through the Section and not as an argument, so
        // it needs a changed copy.
        Section named = workedSection();
        named.name = bad;
        EXPECT_TRUE(addresses.getAudioLayerUrl("s", "P", named, "s").isEmpty()) << shown;
    }
    // "image--" loses its prefix and becomes "-", whose last dash turns into ".", the current
    // folder. The next two keep slashes after the prefix is gone.
    for (const char* ref : { "image--", "image-../../x-png", "image-a/b-png", "" })
        EXPECT_TRUE(addresses.getImageUrl(ref).isEmpty()) << ref;
    EXPECT_TRUE(addresses.installerUrl("/../../x").isEmpty());
}

TEST(RemoteAddresses, AudioUrlForTheChosenTempo)
{
    struct Case {
        std::optional<int> userTempo;
        std::optional<QString> expected;
    };
    // The file list lines up with tempoRange by position. Without a user tempo the default 65 is
    // used. 62 lies between the bounds but is not an entry, so it gives an error that names it and
    // not the nearest file.
    const Case cases[] = {
        { std::nullopt, QStringLiteral("f65") },
        { 70, QStringLiteral("f70") },
        { 60, QStringLiteral("f60") },
        { 62, std::nullopt },
    };
    Section section = workedSection();
    section.fileList = { "f60", "f65", "f70" };
    for (const Case& c : cases) {
        section.userTempo = c.userTempo;
        const Result<QString> address = RemoteAddresses::getAudioUrl(section);
        // The assertion ends the test on a mismatch, so the address below is read only when there
        // is one. The case without a user tempo is labelled 0.
        ASSERT_EQ(address.ok(), c.expected.has_value()) << c.userTempo.value_or(0);
        if (c.expected) {
            EXPECT_EQ(*address, *c.expected);
        } else {
            EXPECT_TRUE(address.error().contains("62"));
        }
    }
}

} // namespace
} // namespace quorvel
