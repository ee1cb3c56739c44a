// The page image of a section: a white score page with staves, scattered note heads, the
// score's title and the section's name as a rehearsal mark, saved as a PNG. Image references
// name the image by the SHA-1 of its bytes, as the content service's image store does.
#pragma once

#include <QByteArray>
#include <QString>

namespace quorvel::demo {

struct PageImage {
    QByteArray png;
    int width = 0;
    int height = 0;
    QString sha1;

    // "image-<sha1>-<W>x<H>-png", the reference a section document holds.
    QString reference() const;
    // "<sha1>-<W>x<H>.png", the file name the image CDN serves it under.
    QString cdnName() const;
};

PageImage drawPage(const QString& scoreTitle, const QString& movementTitle, const QString& sectionName,
                   unsigned seed);

} // namespace quorvel::demo
