/*
 * Builds the text, picture and box widgets of the help screen. The labels all come from textLabel,
 * with callers replacing font or colour afterwards, so a change there reaches headlines, notes and
 * lists alike. Pictures carry a dynamic property that says whether they have an image, and
 * SectionContent reads it to place the picture or delete it. Blocks are handed over through Qt
 * parents and layouts, so the receiving widget deletes them.
 */
#include "components/help/help_blocks.h"

#include "components/accessibility.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quorvel {

namespace {

QLabel* textLabel(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Plain text keeps angle brackets and ampersands literal and still turns a newline into a line
    // break, which the help texts use for spacing.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 222);"));
    label->setMaximumWidth(helpTextWidth);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Set on a picture, or a pair of them, that has something to show.
constexpr char availableProperty[] = "helpPictureAvailable";

} // namespace

QLabel* helpHeadline(const QString& text, QWidget* parent)
{
    QLabel* label = textLabel(text, textFont(30, QFont::Light, 0.5), parent);
    label->setObjectName(QStringLiteral("helpHeadline"));
    // Replaces textLabel's whole style sheet, so the headline is full white instead of alpha 222.
    label->setStyleSheet(QStringLiteral("color: white;"));
    return label;
}

QLabel* helpParagraph(const QString& text, QWidget* parent)
{
    QLabel* label = textLabel(text, textFont(helpTextSize), parent);
    label->setObjectName(QStringLiteral("helpParagraph"));
    return label;
}

HelpPicture::HelpPicture(const QString& name, int maximumWidth, QWidget* parent)
    : QWidget(parent)
    , _name(name)
    , _picture(QStringLiteral(":/assets/images/") + name + QStringLiteral(".png"))
    , _maximumWidth(maximumWidth)
{
    // Comes before any size is worked out: at ratio 2 an image 1200 pixels wide counts as 600
    // logical pixels.
    _picture.setDevicePixelRatio(helpPictureRatio);
    setObjectName(QStringLiteral("helpPicture_") + name);
    setMaximumWidth(maximumWidth);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The pictures show what the text says; a screen reader reads the text.
    markDecorative(this);
    // Records the load result for SectionContent, which gets a plain QWidget and has to ask a
    // single picture and a pair in the same way.
    setProperty(availableProperty, isAvailable());
}

int HelpPicture::heightForWidth(int width) const
{
    if (_picture.isNull())
        return 0;
    // The smallest limit wins, so an image is shrunk but never enlarged. One of 1200 by 800 pixels
    // is 600 logical pixels wide; offered 900 with a maximum of 500 it shows at 500, and 500 * 800
    // / 1200 gives a height of 333.
    const int shown = std::min({ width, _maximumWidth, int(_picture.deviceIndependentSize().width()) });
    return int(shown * _picture.height() / double(_picture.width()));
}

QSize HelpPicture::sizeHint() const
{
    if (_picture.isNull())
        return { 0, 0 };
    const int width = std::min(_maximumWidth, int(_picture.deviceIndependentSize().width()));
    return { width, heightForWidth(width) };
}

void HelpPicture::paintEvent(QPaintEvent*)
{
    if (_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    const int width = std::min({ this->width(), _maximumWidth, int(_picture.deviceIndependentSize().width()) });
    const int height = heightForWidth(width);
    // Centres the picture in a wider widget: 600 against 500 leaves 50 pixels on each side.
    const QRectF target((this->width() - width) / 2.0, 0, width, height);
    QPainterPath rounded;
    rounded.addRoundedRect(target, 8, 8);
    painter.setClipPath(rounded);
    painter.drawPixmap(target, _picture, QRectF(_picture.rect()));
    // The frame is drawn without the clip, which could shave its outer edge; the half-pixel inset
    // puts the one-pixel line on whole pixels.
    painter.setClipping(false);
    painter.setPen(QPen(atAlpha(KitColors::white, 30), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(target.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

QWidget* helpPicturePair(HelpPicture* left, HelpPicture* right, QWidget* parent)
{
    auto* pair = new QWidget(parent);
    auto* layout = new QHBoxLayout(pair);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addStretch(1);
    // The layout makes the pair the parent of both pictures, so deleting the pair deletes them as
    // well.
    layout->addWidget(left, 1);
    layout->addWidget(right, 1);
    layout->addStretch(1);
    // One picture with an image is enough to keep the pair.
    pair->setProperty(availableProperty, left->isAvailable() || right->isAvailable());
    return pair;
}

SectionContent::SectionContent(const QString& title, const QStringList& paragraphs, QWidget* picture, QWidget* parent)
    : QWidget(parent)
    , _title(title)
    , _paragraphs(paragraphs)
{
    setObjectName(QStringLiteral("sectionContent"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QLabel* heading = helpHeadline(title, this);
    heading->setFont(textFont(24, QFont::Normal, 0.5));
    layout->addWidget(heading);
    layout->addSpacing(24);
    for (const QString& paragraph : paragraphs)
        layout->addWidget(helpParagraph(paragraph, this));
    if (picture && picture->property(availableProperty).toBool()) {
        layout->addSpacing(32);
        // A single picture is centred at its own width; a pair centres itself.
        if (qobject_cast<HelpPicture*>(picture))
            layout->addWidget(picture, 0, Qt::AlignHCenter);
        else
            layout->addWidget(picture);
    } else {
        // The section owns the picture it was given, so one with nothing to show is deleted and
        // the 32 pixel gap is left out too. The caller must not use the pointer afterwards.
        // Deleting null does nothing.
        delete picture;
    }
    layout->addSpacing(24);
}

QWidget* buildInfoSection(const QStringList& paragraphs, const QString& title, QWidget* parent)
{
    auto* block = new QWidget(parent);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(0);
    QLabel* heading = helpParagraph(title, block);
    heading->setFont(textFont(helpTextSize, QFont::Bold));
    layout->addWidget(heading);
    for (const QString& paragraph : paragraphs) {
        layout->addWidget(helpParagraph(paragraph, block));
        // Added after the last paragraph too, which with the block's bottom margin leaves 40
        // pixels below it.
        layout->addSpacing(24);
    }
    return block;
}

QWidget* buildImportantNote(QWidget* parent)
{
    auto* note = new QWidget(parent);
    note->setObjectName(QStringLiteral("importantNote"));
    // Lets a plain QWidget paint the frame from its style sheet. The sheet selects by object name,
    // so the labels inside get no frame of their own; the name in the selector must match the one
    // set above.
    note->setAttribute(Qt::WA_StyledBackground);
    note->setStyleSheet(QStringLiteral("#importantNote { border: 1px solid %1; border-radius: 8px; }")
                            .arg(cssColor(redColor)));
    auto* layout = new QVBoxLayout(note);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    QLabel* heading = helpParagraph(QStringLiteral("Important Note"), note);
    heading->setFont(textFont(helpTextSize, QFont::Bold));
    layout->addWidget(heading);
    layout->addWidget(helpParagraph(QStringLiteral("Be aware that there may be numerous files to download, which could "
                                                   "take some time depending on your connection speed."),
                                    note));
    return note;
}

QWidget* buildNumberedList(const QStringList& items, QWidget* parent)
{
    auto* list = new QWidget(parent);
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(16, 0, 0, 0);
    layout->setSpacing(8);
    int number = 1;
    for (const QString& item : items) {
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        // The labels get the list as parent because a layout cannot own widgets; addLayout then
        // takes over the row itself.
        QLabel* mark = helpParagraph(QString::number(number++) + QStringLiteral(". "), list);
        mark->setFont(textFont(helpTextSize, QFont::Bold));
        mark->setWordWrap(false);
        // Holds the number beside the first line of an item that wraps.
        row->addWidget(mark, 0, Qt::AlignTop);
        row->addWidget(helpParagraph(item, list), 1);
        layout->addLayout(row);
    }
    return list;
}

} // namespace quorvel
