// Image uploads: the asset id names the bytes' SHA-1 and the size read from the image itself,
// the same bytes give the same asset, and the stored image is served by the image CDN route.
#include "support/content_service.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

namespace service = test::service;

const QString uploadPath = QStringLiteral("/v2024-12-20/assets/images/production");

// Draws a filled image with a diagonal line and encodes it in memory. The result of save is not
// checked here; a format that cannot be written leaves the array empty, which the first test
// checks before uploading.
QByteArray encodedImage(int width, int height, const char* format, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    // The painter is a temporary, so it ends with this statement and has let go of the image
    // before save reads it.
    QPainter(&image).drawLine(0, 0, width - 1, height - 1);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

service::Response upload(const QByteArray& bytes, const QByteArray& mediaType, bool withToken = true)
{
    QNetworkRequest request = service::authorised(uploadPath, mediaType);
    // Has to come after authorised() has built the request, as it replaces the header value set
    // there with an empty one.
    if (!withToken)
        request.setRawHeader("Authorization", QByteArray());
    return service::send("POST", request, bytes);
}

TEST(ContentServiceUpload, AssetIdNamesHashAndSizeReadFromTheImage)
{
    struct Case {
        const char* format;
        QByteArray mediaType;
        int width;
        int height;
        QString extension;
    };
    // Width and height differ in both cases, so an id with the two swapped would not match.
    const Case cases[] = {
        { "PNG", "image/png", 40, 30, QStringLiteral("png") },
        // The media type the client sends is not trusted: the bytes say what the image is.
        { "JPEG", "image/png", 33, 17, QStringLiteral("jpg") },
    };
    for (const Case& c : cases) {
        const QByteArray bytes = encodedImage(c.width, c.height, c.format, QColor(200, 180, 20));
        ASSERT_FALSE(bytes.isEmpty()) << c.format;
        // Hashes the very bytes that are uploaded. toHex gives lower-case digits, so the id must
        // use lower case too.
        const QString sha1 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
        const service::Response response = upload(bytes, c.mediaType);
        ASSERT_EQ(response.status, 200) << c.format << ": " << response.body.toStdString();
        const QJsonObject document = response.json().value(QStringLiteral("document")).toObject();
        const QString size = QStringLiteral("%1x%2").arg(c.width).arg(c.height);
        // For the first case this is "image-", the 40 hex digits of the hash, then "-40x30-png".
        EXPECT_EQ(document.value(QStringLiteral("_id")).toString(),
                  QStringLiteral("image-%1-%2-%3").arg(sha1, size, c.extension));
        EXPECT_EQ(document.value(QStringLiteral("_type")).toString(), QStringLiteral("sanity.imageAsset"));
        EXPECT_EQ(document.value(QStringLiteral("sha1hash")).toString(), sha1);
        // `size` is the length of the encoded file in bytes, not a pixel count.
        EXPECT_EQ(document.value(QStringLiteral("size")).toInt(), bytes.size());
        EXPECT_EQ(document.value(QStringLiteral("mimeType")).toString(),
                  c.extension == QStringLiteral("png") ? QStringLiteral("image/png") : QStringLiteral("image/jpeg"));

        // The answer's address and the CDN address the program forms both serve the same bytes.
        const service::Response byUrl = service::send("GET", QNetworkRequest(QUrl(document.value(QStringLiteral("url")).toString())));
        EXPECT_EQ(byUrl.body, bytes) << c.format;
        // The name has the same parts as the id, but a dot before the extension: "-33x17-jpg" in
        // the id becomes "-33x17.jpg" here.
        const QString cdnName = QStringLiteral("%1-%2.%3").arg(sha1, size, c.extension);
        // The query asks for a width and a format, yet the stored bytes must come back unchanged.
        const service::Response byCdn = service::send("GET", QNetworkRequest(QUrl(service::imageCdnBase() + cdnName + QStringLiteral("?w=1536&auto=format"))));
        EXPECT_EQ(byCdn.status, 200);
        EXPECT_EQ(byCdn.body, bytes) << c.format;
    }
}

TEST(ContentServiceUpload, SameBytesGiveTheSameAsset)
{
    const QByteArray bytes = encodedImage(21, 13, "PNG", QColor(10, 90, 200));
    const service::Response first = upload(bytes, "image/png");
    const service::Response second = upload(bytes, "image/png");
    // Both statuses must be checked first, since two failed answers could both lack a document and
    // then compare equal.
    ASSERT_EQ(first.status, 200);
    ASSERT_EQ(second.status, 200);
    // The whole documents are compared, so the second upload must not change any field of the
    // asset.
    EXPECT_EQ(first.json().value(QStringLiteral("document")), second.json().value(QStringLiteral("document")));
}

TEST(ContentServiceUpload, RefusedUploads)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool withToken;
        int expected;
    };
    // The last body is 26,214,401 bytes, one more than 25 times 1024 times 1024. Its zeros are no
    // image either, so getting 413 and not 400 shows that the size is judged before the content.
    const Case cases[] = {
        { "no token", encodedImage(8, 8, "PNG", Qt::white), false, 401 },
        { "not an image", QByteArray("plain text, not a picture"), true, 400 },
        { "above 25 MB", QByteArray(25 * 1024 * 1024 + 1, '\0'), true, 413 },
    };
    for (const Case& c : cases) {
        const service::Response response = upload(c.bytes, "image/png", c.withToken);
        EXPECT_EQ(response.status, c.expected) << c.name << ": " << response.body.toStdString();
    }
}

} // namespace
} // namespace quorvel
