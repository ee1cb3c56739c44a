/*
 * Drives the bar from scheduler ticks. Each playlist change runs _refresh(), which updates the
 * image and colour and starts the ticker when the current voice is due a run. _tick() then raises
 * _value until it is full, stops the ticker and remembers the voice in _ranFor, so later changes
 * for that voice do not start it again.
 */
#include "components/score/image_progress.h"

#include "components/app_context.h"
#include "components/progress_line.h"
#include "components/score/section_image_panel.h"
#include "providers/playlist/playlist_provider.h"
#include "theme/constants.h"

#include <QGraphicsOpacityEffect>

namespace quorvel {

namespace {

constexpr int barTop = 8;
constexpr int barHeight = 4;

} // namespace

ImageProgress::ImageProgress(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _image(new SectionImagePanel(context, this))
    , _bar(new ProgressLine(context.theme, this))
    , _fade(new QGraphicsOpacityEffect(_bar))
{
    setObjectName(QStringLiteral("imageProgress"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    _bar->setThickness(barHeight);
    _bar->setTrackColor(Qt::transparent);
    _bar->setGraphicsEffect(_fade);
    connect(&context.playlist, &PlaylistProvider::changed, this, &ImageProgress::_refresh);
    _refresh();
}

ImageProgress::~ImageProgress()
{
    // The ticker's callback holds this object's pointer, so it must not outlive the widget.
    _context.scheduler.stopTicker(_ticker);
}

void ImageProgress::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _image->setGeometry(rect());
    // There is no layout: both children are placed by hand. The bar overlaps the image and lies on
    // top because it was created after it.
    _bar->setGeometry(0, barTop, width(), barHeight);
}

void ImageProgress::_refresh()
{
    const PlaylistProvider& engine = _context.playlist;
    _image->setFile(engine.images().shownImage());
    _bar->setColor(sectionStateColor(engine.playlist().currentSectionState()));
    const quint64 voice = engine.transport().currentHandle();
    const bool due = engine.progress().showsImageProgress() && engine.images().nextSectionImage() && voice != _ranFor;
    // Changes can arrive in the middle of a run; the check keeps a second ticker from starting
    // beside the first.
    if (due && !isRunning()) {
        // The starting point for the first tick's elapsed time.
        _lastMs = _context.scheduler.nowMs();
        _ticker = _context.scheduler.startTicker([this](qint64 now) { _tick(now); });
    }
    _show();
}

void ImageProgress::_tick(qint64 nowMs)
{
    // Advances by elapsed time and not by tick count, so uneven ticks still add up to the same
    // run: 100 ms adds 100 / 5000 = 0.02.
    _value = std::min(1.0, _value + double(nowMs - _lastMs) / runMs);
    _lastMs = nowMs;
    if (_value >= 1.0) {
        // Done for this start; the bar empties and waits for the next one.
        _context.scheduler.stopTicker(_ticker);
        _ticker = Scheduler::NoId;
        _value = 0.0;
        _ranFor = _context.playlist.transport().currentHandle();
    }
    _show();
}

void ImageProgress::_show()
{
    _bar->setValue(_value);
    // The fill also serves as the opacity, so an empty bar is invisible.
    _fade->setOpacity(_value);
}

} // namespace quorvel
