#pragma once
// The current section's page at 16:9 with a line over it that runs through the five seconds
// before the next page takes its place, following the heard position.
#include <QImage>
#include <QWidget>

#include <optional>

namespace quorvel {

class PagePictures;
class PracticePresenter;

class PageImageProgress final : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 swapMs = 5000;

    explicit PageImageProgress(PracticePresenter& practice, QWidget* parent = nullptr);

    // 0.0 to 1.0: how far the five seconds before the page turns have run; 0 when not running.
    double progress() const { return _progress; }
    std::optional<QString> shownFile() const { return _file; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width * 9 / 16; }
    QSize sizeHint() const override { return { 320, 180 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _update();
    // Asks for the current page and the next one at the size of the page box.
    void _requestPages();
    QRectF _box() const;
    QSize _boxPixels() const;
    void _follow();
    QRect _lineStrip() const;

    // The progress line, this far below the top of the page box.
    static constexpr int lineTop = 8;
    static constexpr int lineHeight = 4;

    PracticePresenter& _practice;
    PagePictures* _pages;
    std::optional<QString> _file;
    // "Next: <section>" while the next section's page is shown in advance.
    QString _nextMark;
    // The page drawn last: it stays while the next one is made ready, so the box never flashes
    // empty between two pages.
    QImage _shown;
    double _progress = 0.0;
};

} // namespace quorvel
