// Score pages made ready away from the window's thread: fitted into their box with the aspect
// kept, a page at another size standing in while the new size is made, unreadable files reported
// as failed, and pages no longer wanted forgotten without a late signal.
#include "components/page_pictures.h"

#include "support/files.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// A PNG of `size`, red on its left half and blue on its right.
QByteArray twoColourPng(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    // Repaints the right part over the red fill. With an odd width the middle column turns blue,
    // because the halving rounds down.
    for (int y = 0; y < size.height(); ++y) {
        for (int x = size.width() / 2; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One test's pictures, the folder their files live in and a log of the ready signals. The folder
// is declared first and so destroyed last, which keeps the files in place until the pictures
// object is gone.
struct Pages {
    QTemporaryDir folder;
    PagePictures pictures;
    QStringList readied;

    Pages()
    {
        // Appends without removing duplicates, so tests can check how many signals came as well as
        // for which file.
        QObject::connect(&pictures, &PagePictures::ready, [this](const QString& file) { readied << file; });
    }
    // Returns the full path, which is also the key for later requests and lookups and the value
    // carried by the ready signal.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        makeFile(path, bytes);
        return path;
    }
};

} // namespace

TEST(PagePictures, FitsThePageIntoItsBoxWithTheAspectKept)
{
    struct Case {
        QSize page;
        QSize box;
        QSize fitted;
    };
    // The smaller of the two side ratios decides. For 400x200 in 300x50 they are 0.75 and 0.25, so
    // the page becomes 100x50. The 1240x1754 page is limited by its height, 292 / 1754, which
    // makes the width 206.4, rounded to 206. The last case shows that small pages are enlarged
    // too.
    const Case cases[] = {
        { { 400, 200 }, { 100, 100 }, { 100, 50 } },
        { { 400, 200 }, { 300, 50 }, { 100, 50 } },
        { { 1240, 1754 }, { 520, 292 }, { 206, 292 } },
        { { 40, 20 }, { 400, 400 }, { 400, 200 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 into %3x%4").arg(c.page.width()).arg(c.page.height()).arg(c.box.width()).arg(c.box.height()).toStdString());
        // A new set for each case, so no page or signal from the previous one can satisfy the
        // checks.
        Pages pages;
        const QString page = pages.file(QStringLiteral("page.png"), twoColourPng(c.page));
        pages.pictures.request(page, c.box);
        EXPECT_TRUE(pages.pictures.page(page, c.box).isNull()) << "made on a pool thread, not at once";
        // Results are there to be read only after this; the null check has to come before it.
        pages.pictures.finish();
        const QImage fitted = pages.pictures.page(page, c.box);
        ASSERT_EQ(fitted.size(), c.fitted);
        // Scaled, not cropped: both halves are still there.
        EXPECT_EQ(fitted.pixelColor(fitted.width() / 4, fitted.height() / 2), QColor(Qt::red));
        // The samples lie at a quarter and three quarters of the width, well away from the seam
        // where scaling may blend the two colours.
        EXPECT_EQ(fitted.pixelColor(fitted.width() * 3 / 4, fitted.height() / 2), QColor(Qt::blue));
        EXPECT_EQ(pages.readied, QStringList { page });
    }
}

TEST(PagePictures, AnotherSizeStandsInUntilTheNewOneIsMade)
{
    Pages pages;
    const QString page = pages.file(QStringLiteral("page.png"), twoColourPng({ 400, 200 }));
    pages.pictures.request(page, { 200, 200 });
    pages.pictures.finish();
    pages.pictures.request(page, { 100, 100 });
    // Repeats a request that is still pending; it must not lead to a second picture or signal.
    pages.pictures.request(page, { 100, 100 });
    EXPECT_TRUE(pages.pictures.page(page, { 100, 100 }).isNull());
    EXPECT_TRUE(pages.pictures.page(page, { 200, 200 }).isNull()) << "only the size asked for last is kept";
    // The earlier picture, 400x200 fitted into 200x200, can still be drawn although page() no
    // longer gives it out for its own box.
    EXPECT_EQ(pages.pictures.anySize(page).size(), QSize(200, 100));
    pages.pictures.finish();
    EXPECT_EQ(pages.pictures.page(page, { 100, 100 }).size(), QSize(100, 50));
    EXPECT_EQ(pages.pictures.anySize(page).size(), QSize(100, 50));
    // Three requests were made, but for only two different boxes.
    EXPECT_EQ(pages.readied.size(), 2) << "one signal per size made, the repeated request costs nothing";
}

TEST(PagePictures, AFileThatIsNoImageFails)
{
    Pages pages;
    // Thirty bytes keep the PNG signature but end inside the first chunk, so the file exists and
    // still cannot be decoded.
    const QString broken = pages.file(QStringLiteral("broken.png"), twoColourPng({ 40, 40 }).left(30));
    // Only the path is formed and nothing is written, which covers a file that cannot be opened.
    const QString missing = pages.folder.filePath(QStringLiteral("missing.png"));
    for (const QString& file : { broken, missing })
        pages.pictures.request(file, { 100, 100 });
    EXPECT_FALSE(pages.pictures.failed(broken, { 100, 100 })) << "not known before it is read";
    pages.pictures.finish();
    for (const QString& file : { broken, missing }) {
        EXPECT_TRUE(pages.pictures.failed(file, { 100, 100 })) << qPrintable(file);
        EXPECT_TRUE(pages.pictures.page(file, { 100, 100 }).isNull());
    }
    // An empty box must neither start work nor wipe the failure already recorded for the real box.
    pages.pictures.request(broken, QSize());
    EXPECT_TRUE(pages.pictures.failed(broken, { 100, 100 })) << "an empty box asks for nothing";
}

TEST(PagePictures, PagesNoLongerWantedAreForgottenWithoutALateSignal)
{
    Pages pages;
    const QString first = pages.file(QStringLiteral("first.png"), twoColourPng({ 400, 200 }));
    const QString second = pages.file(QStringLiteral("second.png"), twoColourPng({ 200, 400 }));
    pages.pictures.request(first, { 100, 100 });
    pages.pictures.request(second, { 100, 100 });
    // Comes after both requests, so the first page's work may be under way or even finished; its
    // result must be discarded either way.
    pages.pictures.keepOnly({ second });
    pages.pictures.finish();
    // The pool thread's result for the forgotten page arrives and is dropped.
    QCoreApplication::processEvents();
    EXPECT_EQ(pages.readied, QStringList { second });
    EXPECT_TRUE(pages.pictures.anySize(first).isNull());
    EXPECT_EQ(pages.pictures.page(second, { 100, 100 }).size(), QSize(50, 100));
}

TEST(PagePictures, APageMadeForItsBoxIsDrawnAtItsOwnSizeAnOtherIsFitted)
{
    struct Case {
        const char* name;
        QSize page;
        qreal ratio;
        QSizeF box;
        QSizeF shown;
    };
    // The page size is divided by the pixel ratio before it is compared with the box: 412x584 at
    // 2.0 counts as 206x292, which already fills the height. The 519x292 page would stretch to
    // about 519.7x292.4, but so small a difference is ignored and it is drawn unscaled. The last
    // two cases miss the box by far more and are fitted.
    const Case cases[] = {
        { "made for the box", { 206, 292 }, 1.0, { 520, 292 }, { 206, 292 } },
        { "made for the box at twice the pixels", { 412, 584 }, 2.0, { 520, 292 }, { 206, 292 } },
        { "a pixel short of the box after rounding", { 519, 292 }, 1.0, { 520, 292.4 }, { 519, 292 } },
        { "made for a larger box", { 400, 200 }, 1.0, { 100, 100 }, { 100, 50 } },
        { "made for a smaller box", { 100, 50 }, 1.0, { 400, 400 }, { 400, 200 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PagePictures::shownSize(c.page, c.ratio, c.box), c.shown) << c.name;
}
