/*
 * Shows playback progress as a bar with one coloured marker laid over it, and passes seek requests
 * from the bar to the playlist. Two signals drive it: the watch's changed signal recomputes
 * colours and marker, while the clock's advanced signal only moves the position. The bar and the
 * marker share _area without a layout, so their geometry is set by hand when _area is resized.
 */
#include "components/practice/separator_and_progress_bar.h"

#include "actions/practice/practice_presenter.h"
#include "components/practice/progress_bar.h"
#include "components/separator_line.h"
#include "providers/playlist/playlist_provider.h"
#include "theme/constants.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace quorvel {

namespace {

// The marker lies over the bar, so it lets mouse events through; otherwise a click on it would not
// reach the bar. Its colour is the only state, and setting the same colour again causes no
// repaint.
class Marker final : public QWidget {
public:
    explicit Marker(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("progressMarker"));
        setFixedSize(SeparatorAndProgressBar::markerSize);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setColor(const QColor& color)
    {
        if (color == _color)
            return;
        _color = color;
        update();
    }
    QColor color() const { return _color; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(_color);
        // Half the width as radius rounds the ends fully: 2 pixels for a marker 4 wide.
        painter.drawRoundedRect(QRectF(rect()), width() / 2.0, width() / 2.0);
    }

private:
    QColor _color = redColor;
};

} // namespace

SeparatorAndProgressBar::SeparatorAndProgressBar(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent)
    : QWidget(parent)
    , _practice(practice)
    , _area(new QWidget(this))
    , _bar(new ProgressBar(theme, practice.scheduler(), _area))
    , _marker(new Marker(_area))
{
    setObjectName(QStringLiteral("separatorAndProgressBar"));
    setFixedHeight(rowHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(32);
    layout->addWidget(new SeparatorLine(rowHeight), 1);
    layout->addWidget(_area, 1);
    _area->installEventFilter(this);
    connect(_bar, &ProgressBar::seekRequested, this,
            [this](qint64 ms) { _practice.playlist().seek(std::chrono::milliseconds(ms)); });
    connect(&practice.watch(), &PlaybackWatch::changed, this, &SeparatorAndProgressBar::_update);
    connect(&practice.clock(), &HeardClock::advanced, this, &SeparatorAndProgressBar::_follow);
    _update();
}

QColor SeparatorAndProgressBar::markerColor() const
{
    // The header knows the marker only as a QWidget. The cast is valid because the constructor
    // puts a Marker there and nothing replaces it.
    return static_cast<Marker*>(_marker)->color();
}

void SeparatorAndProgressBar::_update()
{
    const PlaylistProvider& playlist = _practice.playlist();
    const SectionState state = playlist.playlist().currentSectionState();
    _bar->setColors(sectionStateColor(state), sectionStateInactiveColor(state));
    const Section* section = playlist.playlist().currentSection();
    // An unset autoContinue differs from false, so a section with a marker counts as continuing
    // unless the setting is explicitly false.
    _autoContinue = section && section->autoContinueMarker && section->autoContinue != false;
    _percent = _autoContinue ? playlist.progress().markerPercent() : playlist.progress().guardPercent();
    static_cast<Marker*>(_marker)->setColor(_autoContinue ? greenColor : redColor);
    // Comes after _percent is set, since the place is computed from it.
    _placeMarker();
    _follow();
}

void SeparatorAndProgressBar::_follow()
{
    _bar->showPosition(_practice.clock().frame().positionMs, _practice.playlist().transport().duration().count());
}

void SeparatorAndProgressBar::_placeMarker()
{
    // Half the marker's width is taken off to centre it: a track x of 300 gives a left edge of
    // 298. In an area 40 high, the top is (40 - 24) / 2 = 8.
    const int x = int(std::lround(_bar->trackX(_percent) - markerSize.width() / 2.0));
    _marker->move(x, (_area->height() - markerSize.height()) / 2);
}

bool SeparatorAndProgressBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _area && event->type() == QEvent::Resize) {
        // The bar is resized first, so that _placeMarker asks it for a track position at the new
        // width. Filling _area from its origin also lets the bar's x serve as the marker's x.
        _bar->setGeometry(_area->rect());
        _placeMarker();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorvel
