#pragma once
// The building blocks the help screen's sections are written in: headlines and paragraphs in
// the screen's text style, a section of text with an optional picture (SectionContent), the
// pictures themselves, titled groups of paragraphs, the boxed important note and numbered lists.
#include <QPixmap>
#include <QStringList>
#include <QWidget>

class QLabel;

namespace quorvel {

// The screen's paragraph style: size 16, white, wrapped, at most 900 pixels wide.
inline constexpr int helpTextSize = 16;
inline constexpr int helpTextWidth = 900;

QLabel* helpHeadline(const QString& text, QWidget* parent = nullptr);
QLabel* helpParagraph(const QString& text, QWidget* parent = nullptr);

// An application picture ("assets/images/" + name + ".png") shown as wide as it may be, up to
// its maximum width, keeping its proportions. A picture the program does not have takes no room.
// The pictures are made at helpPictureRatio device pixels per logical pixel, so that they stay
// sharp on a display scaled by as much.
class HelpPicture final : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal helpPictureRatio = 2.0;

    HelpPicture(const QString& name, int maximumWidth, QWidget* parent = nullptr);

    QString name() const { return _name; }
    bool isAvailable() const { return !_picture.isNull(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _name;
    QPixmap _picture;
    int _maximumWidth;
};

// Two pictures side by side, 16 pixels apart.
QWidget* helpPicturePair(HelpPicture* left, HelpPicture* right, QWidget* parent = nullptr);

// A title (headline size), 24 pixels, the paragraphs one under another, then, when given, 32
// pixels and the picture centred, then 24 pixels.
class SectionContent final : public QWidget {
    Q_OBJECT
public:
    SectionContent(const QString& title, const QStringList& paragraphs, QWidget* picture = nullptr,
                   QWidget* parent = nullptr);

    QString title() const { return _title; }
    QStringList paragraphs() const { return _paragraphs; }

private:
    QString _title;
    QStringList _paragraphs;
};

// A bold title (size 16) over paragraphs with 24 pixels below each; 16 pixels below the block.
QWidget* buildInfoSection(const QStringList& paragraphs, const QString& title, QWidget* parent = nullptr);
// The red-framed "Important Note" about the size of downloads.
QWidget* buildImportantNote(QWidget* parent = nullptr);
// "1. ", "2. ", ... in bold before each item, indented 16 pixels, 8 pixels apart.
QWidget* buildNumberedList(const QStringList& items, QWidget* parent = nullptr);

} // namespace quorvel
