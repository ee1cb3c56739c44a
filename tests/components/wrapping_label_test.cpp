// A word-wrapped label that remembers its heights gives the heights a plain label gives, and
// measures again once its text or font changes.
#include "components/wrapping_label.h"

#include <QFont>

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Gives the reference height: a fresh QLabel with the same text and font has nothing remembered
// from earlier calls. The test keeps one WrappingLabel through a series of text and font changes
// and compares it with this reference at several widths, so a height left over from an earlier
// state shows up as a difference.
int plainHeight(const QString& text, const QFont& font, int width)
{
    QLabel label(text);
    label.setWordWrap(true);
    label.setFont(font);
    return label.heightForWidth(width);
}

} // namespace

TEST(WrappingLabel, GivesAPlainLabelsHeightsAndMeasuresAgainAfterAChange)
{
    const QString shortText = QStringLiteral("Layers available, tempos: 92, 96, 100");
    const QString longText = shortText + QStringLiteral(", 104, 108, 112, 116, 120, 124, 128, 132");
    QFont small;
    small.setPixelSize(13);
    QFont large;
    large.setPixelSize(26);

    WrappingLabel label(shortText);
    label.setFont(small);
    struct Case {
        const char* name;
        const QString* text;
        const QFont* font;
    };
    // The order matters: the second row repeats the first to read remembered heights, then the
    // text and the font change one at a time.
    const Case cases[] = {
        { "as made", &shortText, &small },
        { "asked again", &shortText, &small },
        { "another text", &longText, &small },
        { "another font", &longText, &large },
    };
    for (const Case& c : cases) {
        label.setText(*c.text);
        label.setFont(*c.font);
        // Several widths per state also catch a height remembered without its width.
        for (const int width : { 60, 120, 400 })
            EXPECT_EQ(label.heightForWidth(width), plainHeight(*c.text, *c.font, width)) << c.name << " at " << width;
    }
    EXPECT_TRUE(label.wordWrap());
}
