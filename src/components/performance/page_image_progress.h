#pragma once
// The current section's page on the practice screen (see practice_stand_ins.h).
#include <QPixmap>
#include <QWidget>

#include <optional>

namespace quorvel {

struct AppContext;
class HeardClock;
class PlaybackWatch;

class PageImageProgress final : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 swapMs = 5000;

    explicit PageImageProgress(AppContext& app, QWidget* parent = nullptr);

    // 0.0 to 1.0: how far the five seconds before the page turns have run; 0 when not running.
    double progress() const { return _progress; }
    std::optional<QString> shownFile() const { return _file; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width * 9 / 16; }
    QSize sizeHint() const override { return { 320, 180 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _update();
    void _follow();
    QRect _lineStrip() const;

    // The progress line, this far below the top of the page box.
    static constexpr int lineTop = 8;
    static constexpr int lineHeight = 4;

    AppContext& _app;
    PlaybackWatch* _watch;
    HeardClock* _clock;
    std::optional<QString> _file;
    QPixmap _page;
    // The page at its size on screen, and the page it was made from.
    QPixmap _scaled;
    qint64 _scaledKey = 0;
    double _progress = 0.0;
};

} // namespace quorvel
