/*
 * Paints a score page at a fixed size, reduces it to grayscale, encodes it as PNG and names it by
 * the hash of those bytes. One generator, seeded by the caller, runs through all the staves, so
 * the notes depend on the seed alone. The two name methods build their strings from the hash and
 * size that drawing fills in.
 */
#include "page_image.h"

#include "noise.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFont>
#include <QImage>
#include <QPainter>

namespace quorvel::demo {

namespace {

constexpr int kWidth = 1240;
constexpr int kHeight = 1754;
constexpr int kMargin = 110;
constexpr int kLineGap = 14;
constexpr int kSystems = 7;

// Takes the generator by reference so that each staff continues the sequence and differs from the
// last. Adding or removing a draw here shifts the notes that follow, and with them the image's
// hash and names.
void drawStaff(QPainter& painter, int top, Random& random)
{
    painter.setPen(QPen(Qt::black, 2));
    for (int line = 0; line < 5; ++line)
        painter.drawLine(kMargin, top + line * kLineGap, kWidth - kMargin, top + line * kLineGap);
    const int bottom = top + 4 * kLineGap;
    const int bars = 4;
    // With the 60 pixels kept free at the left, each bar is (1240 - 220 - 60) / 4 = 240 wide, and
    // the fourth bar line meets the staff's right end at 1130.
    const int barWidth = (kWidth - 2 * kMargin - 60) / bars;
    painter.drawLine(kMargin, top, kMargin, bottom);
    for (int bar = 1; bar <= bars; ++bar) {
        const int x = kMargin + 60 + bar * barWidth;
        painter.drawLine(x, top, x, bottom);
    }
    painter.setBrush(Qt::black);
    for (int bar = 0; bar < bars; ++bar) {
        const int notes = 2 + static_cast<int>(random.below(4));
        for (int n = 0; n < notes; ++n) {
            // Spreads the notes over the bar less 50 pixels, starting 30 in, which keeps the heads
            // clear of both bar lines: four notes sit at offsets 30, 77, 125 and 172.
            const int x = kMargin + 60 + bar * barWidth + 30 + n * (barWidth - 50) / notes;
            const int step = static_cast<int>(random.below(11));
            // One step is half a line gap, 7 pixels, counted up from one gap below the staff: step
            // 2 is the bottom line and step 10 the top line.
            const int y = bottom + kLineGap - step * kLineGap / 2;
            painter.drawEllipse(QPoint(x, y), 9, 7);
            // Low notes get a stem up on the right of the head, the others a stem down on the
            // left.
            const bool up = step < 5;
            painter.drawLine(x + (up ? 8 : -8), y, x + (up ? 8 : -8), y + (up ? -48 : 48));
        }
    }
}

} // namespace

QString PageImage::reference() const
{
    return QString("image-%1-%2x%3-png").arg(sha1).arg(width).arg(height);
}

QString PageImage::cdnName() const
{
    return QString("%1-%2x%3.png").arg(sha1).arg(width).arg(height);
}

PageImage drawPage(const QString& scoreTitle, const QString& movementTitle, const QString& sectionName,
                   unsigned seed)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The enclosing block ends the painter before the image is converted below.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QFont title("DejaVu Serif");
        title.setPixelSize(40);
        painter.setFont(title);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, 50, kWidth, 60), Qt::AlignHCenter, scoreTitle);
        title.setPixelSize(28);
        title.setItalic(true);
        painter.setFont(title);
        painter.drawText(QRect(0, 115, kWidth, 40), Qt::AlignHCenter, movementTitle);

        // The rehearsal mark: the section's name in a box above the first system.
        QFont mark("DejaVu Sans");
        mark.setPixelSize(44);
        mark.setBold(true);
        painter.setFont(mark);
        const QString shown = QString(sectionName).replace('_', ' ');
        // The box grows by 30 pixels a character: one letter keeps the minimum of 90, five letters
        // give 190.
        const QRect box(kMargin, 190, std::max(90, 40 + 30 * static_cast<int>(shown.size())), 70);
        painter.setPen(QPen(Qt::black, 4));
        painter.drawRect(box);
        painter.drawText(box, Qt::AlignCenter, shown);

        Random random(seed);
        // Comes to 187 pixels, so the seventh staff runs from 1432 to 1488, above the bottom
        // margin.
        const int systemGap = (kHeight - 330 - kMargin) / kSystems;
        for (int system = 0; system < kSystems; ++system)
            drawStaff(painter, 310 + system * systemGap, random);
    }
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);

    PageImage page;
    QBuffer buffer(&page.png);
    buffer.open(QIODevice::WriteOnly);
    gray.save(&buffer, "PNG");
    page.width = kWidth;
    page.height = kHeight;
    // Hashes the encoded file and not the pixels, so it has to wait until the PNG is saved.
    page.sha1 = QString::fromLatin1(QCryptographicHash::hash(page.png, QCryptographicHash::Sha1).toHex());
    return page;
}

} // namespace quorvel::demo
