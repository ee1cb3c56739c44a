// The storage and image routes serve the files of their folders with their length, and no
// spelling of a path reaches anything outside those folders.
#include "raw_http.h"
#include "support/content_service.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

namespace service = test::service;

// Reads a dataset file straight from the service's data folder, without HTTP, to get the bytes an
// answer should hold. A file that cannot be opened gives an empty array, just as an empty file
// does, so callers must rule out an empty result before they compare with it.
QByteArray fileBytes(const QString& relative)
{
    QFile file(QDir(service::dataDir()).filePath(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ContentServiceFiles, ServesStorageAndImageFilesWithTheirLength)
{
    // `path` is the address as requested, with escapes and query; `file` is relative to the data
    // folder. They differ where the route has to translate: "page%20two.txt" is stored as "page
    // two.txt", and the project and dataset parts of an image address have no counterpart on disk.
    struct Case {
        QString path;
        QString file;
        QByteArray contentType;
    };
    const QString storage = QStringLiteral("/storage/v1/object/public/");
    const Case cases[] = {
        { storage + QStringLiteral("marchetti-violin-concerto/1/A/MarchettiViolinConcerto_1_A_65.mp3"),
          QStringLiteral("storage/marchetti-violin-concerto/1/A/MarchettiViolinConcerto_1_A_65.mp3"), "audio/mpeg" },
        // Layer addresses hold two slashes after STEMS.
        { storage + QStringLiteral("marchetti-violin-concerto/1/A/STEMS//MarchettiViolinConcerto_1_A_65_s.mp3"),
          QStringLiteral("storage/marchetti-violin-concerto/1/A/STEMS/MarchettiViolinConcerto_1_A_65_s.mp3"), "audio/mpeg" },
        { storage + QStringLiteral("marchetti-violin-concerto/1/CLICKDATA/MarchettiViolinConcerto_1_A_65.json"),
          QStringLiteral("storage/marchetti-violin-concerto/1/CLICKDATA/MarchettiViolinConcerto_1_A_65.json"),
          "application/json; charset=utf-8" },
        { storage + QStringLiteral("content-service-tests/page%20two.txt"),
          QStringLiteral("storage/content-service-tests/page two.txt"), "text/plain; charset=utf-8" },
        { QStringLiteral("/images/demo/production/289087f264a85d97fa299f8668967fc40fb8141b-64x32.png?w=1536&auto=format"),
          QStringLiteral("images/289087f264a85d97fa299f8668967fc40fb8141b-64x32.png"), "image/png" },
        // The project in an image address is not checked.
        { QStringLiteral("/images/another-project/production/289087f264a85d97fa299f8668967fc40fb8141b-64x32.png"),
          QStringLiteral("images/289087f264a85d97fa299f8668967fc40fb8141b-64x32.png"), "image/png" },
    };
    for (const Case& c : cases) {
        const QByteArray expected = fileBytes(c.file);
        // An unreadable fixture must stop the test here, since an empty expected body would match
        // an empty answer and prove nothing.
        ASSERT_FALSE(expected.isEmpty()) << c.file.toStdString();
        const service::Response response = service::get(c.path);
        EXPECT_EQ(response.status, 200) << c.path.toStdString();
        EXPECT_EQ(response.body, expected) << c.path.toStdString();
        EXPECT_EQ(response.headers.value("content-length"), QByteArray::number(expected.size())) << c.path.toStdString();
        // The whole header value is compared, so the JSON and text cases need their charset and
        // the audio and image cases must have none.
        EXPECT_EQ(response.headers.value("content-type"), c.contentType) << c.path.toStdString();
    }
}

TEST(ContentServiceFiles, MissingFilesAnswer404)
{
    // The cases are a missing file, a folder in place of a file, a missing image, a dataset other
    // than production, and an address under neither route. The staging case names an image that
    // the test above gets under production, so only the dataset part can cause its 404.
    for (const QString& path : { QStringLiteral("/storage/v1/object/public/marchetti-violin-concerto/1/A/none.mp3"),
                                QStringLiteral("/storage/v1/object/public/marchetti-violin-concerto/1/A"),
                                QStringLiteral("/images/demo/production/nothing-1x1.png"),
                                QStringLiteral("/images/demo/staging/289087f264a85d97fa299f8668967fc40fb8141b-64x32.png"),
                                QStringLiteral("/somewhere/else") })
        EXPECT_EQ(service::get(path).status, 404) << path.toStdString();
}

TEST(ContentServiceFiles, NoSpellingOfAPathLeavesTheFolder)
{
    // Each path aims at a document of the dataset (outside both file folders) or at a system file.
    const QByteArray storage = "/storage/v1/object/public/";
    const QByteArray images = "/images/demo/production/";
    // The spellings differ in the step that would have to go wrong. "%5c" is a backslash, a
    // separator on Windows; "%252e" decodes to "%2e" and becomes a dot only if decoded twice;
    // "%c0%ae" is an overlong UTF-8 form of a dot; "%00" could cut the name short and leave that
    // of an existing file.
    const QByteArray attempts[] = {
        storage + "../documents/score-hidden-sketch.json",
        storage + "marchetti-violin-concerto/../../documents/score-hidden-sketch.json",
        storage + "%2e%2e/documents/score-hidden-sketch.json",
        storage + "%2E%2E%2Fdocuments%2Fscore-hidden-sketch.json",
        storage + "..%2fdocuments%2fscore-hidden-sketch.json",
        storage + "..%5cdocuments%5cscore-hidden-sketch.json",
        storage + "..\\documents\\score-hidden-sketch.json",
        storage + "%252e%252e/documents/score-hidden-sketch.json",
        storage + "/etc/passwd",
        storage + "%2fetc%2fpasswd",
        storage + "app_release/Quorvel_v0.2.0.dmg%00",
        storage + "app_release/Quorvel_v0.2.0.dmg%00.txt",
        storage + "%c0%ae%c0%ae/documents/score-hidden-sketch.json",
        storage + "%",
        images + "../documents/score-hidden-sketch.json",
        images + "..%2fdocuments%2fscore-hidden-sketch.json",
        images + "%2e%2e%2f%2e%2e%2fdocuments%2fscore-hidden-sketch.json",
        images + "..%5cdocuments%5cscore-hidden-sketch.json",
        images + "%2e%2e",
        images + "%2fetc%2fpasswd",
        "/images/demo/production/../../../storage/app_release/Quorvel_v0.2.0.dmg",
    };
    // The same client reaches a real file, so the 404s below come from the service's checks.
    ASSERT_EQ(test::rawGet(storage + "app_release/Quorvel_v0.2.0.dmg").status, 200);
    for (const QByteArray& path : attempts) {
        const test::RawResponse response = test::rawGet(path);
        // rawGet leaves the status at 0 when it cannot connect or gets no status line, so a lost
        // connection fails here and does not count as a refusal.
        EXPECT_EQ(response.status, 404) << path.toStdString();
        // Most of the paths contain this name themselves, so an error body that repeats the
        // requested path fails here too.
        EXPECT_FALSE(response.body.contains("score-hidden-sketch")) << path.toStdString();
        EXPECT_FALSE(response.body.contains("root:")) << path.toStdString();
    }
}

} // namespace
} // namespace quorvel
