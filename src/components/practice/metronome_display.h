#pragma once
// The round metronome display that is also the play button: a circle 184 pixels across whose
// border lights in the section colour on the first beat of a bar, the beat number large and
// faint in the middle while the beats are followed, a play (or pause) prompt that pulses while
// they are not, and a ball that swings to the left and right edge with the beats. It shows what
// the display clock says is heard; the pulse holds while nothing plays.
#include "components/kit_button.h"

#include <QColor>
#include <QHash>
#include <QPixmap>

namespace quorvel {

class PracticePresenter;
class ThemeProvider;

class MetronomeDisplay final : public KitButton {
    Q_OBJECT
public:
    static constexpr int diameter = 184;
    static constexpr int ballDiameter = 20;

    MetronomeDisplay(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent = nullptr);

    // What is drawn, for tests and the accessible description.
    enum class Content { noData, beatNumber, playPrompt, pausePrompt };
    Content content() const;
    QString contentText() const;
    // The beat number shown: the count-in's beat of its bar while counting in, else the beat's.
    int shownBeat() const;
    // The ball's centre relative to the circle's centre, in pixels; none when no ball is drawn.
    std::optional<qreal> ballOffset() const;
    QColor ballColor() const;
    QColor borderColor() const;
    double pulse() const;

    QSize sizeHint() const override { return { diameter + 8, diameter + 8 }; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What one paint depends on; a new frame repaints only when this changes.
    struct Look {
        Content content = Content::noData;
        int beatNumber = 0;
        QColor border;
        std::optional<int> ballQuarterPixels;
        QColor ball;
        int pulseStep = 0;
        bool operator==(const Look&) const = default;
    };
    Look _look() const;
    void _refresh();
    // The part of the display the ball covers at an offset of `quarterPixels` / 4 from the centre.
    QRect _ballRect(int quarterPixels) const;
    // The content's text drawn once, in white, centred in the circle. Glyphs this large are drawn
    // as outlines on every paint rather than taken from the glyph cache, which cost up to a whole
    // frame each time the beat changed.
    const QPixmap& _contentPicture(const QString& text, const QFont& font);

    const ThemeProvider& _theme;
    PracticePresenter& _practice;
    Look _painted;
    // By font and text; made again when the screen's pixel ratio changes.
    QHash<QString, QPixmap> _contentPictures;
    qreal _picturesRatio = 0.0;
};

} // namespace quorvel
