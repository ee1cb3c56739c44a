/*
 * Draws the current section's page in a rounded 16:9 box, with a line near its top that grows
 * while a next page waits. A change of the playback reaches _update, which loads the page again
 * only when its file differs and then calls _follow; an advance of the clock goes to _follow
 * alone. Both leave their results in members that paintEvent reads, and each asks for a repaint
 * only of the part that changed.
 */
#include "components/performance/page_image_progress.h"

#include "components/app_context.h"
#include "components/player/heard_clock.h"
#include "components/player/playback_watch.h"
#include "providers/playlist/playlist_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QPainter>
#include <QPainterPath>

namespace quorvel {

PageImageProgress::PageImageProgress(AppContext& app, QWidget* parent)
    : QWidget(parent)
    , _app(app)
    , _watch(new PlaybackWatch(app.playlist, this))
    , _clock(new HeardClock(*_watch, app.scheduler, this))
{
    setObjectName(QStringLiteral("imageProgress"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMaximumWidth(520);
    connect(_watch, &PlaybackWatch::changed, this, &PageImageProgress::_update);
    connect(_clock, &HeardClock::advanced, this, &PageImageProgress::_follow);
    _update();
}

void PageImageProgress::_update()
{
    const std::optional<QString>& file = _app.playlist.images().currentSectionImage();
    if (file != _file) {
        _file = file;
        _page = file ? QPixmap(*file) : QPixmap();
        update();
    }
    _follow();
}

void PageImageProgress::_follow()
{
    const PlaylistProvider& playlist = _app.playlist;
    // The line runs while the next page waits to take this one's place.
    const bool runs = playlist.transport().showImageProgress() && playlist.images().nextSectionImage().has_value()
        && !playlist.playlist().isSectionLooped();
    const qint64 heard = _clock->frame().positionMs;
    const double progress = runs && heard < swapMs ? double(heard) / double(swapMs) : 0.0;
    // Steps of less than half a pixel are skipped: at 520 pixels wide, that is about 4.8 ms of the
    // 5000. They are measured from the last progress kept, so small steps add up. The second test
    // lets every change to or from exactly 0 through, so the line is always removed when it stops.
    if (std::abs(progress - _progress) * width() < 0.5 && (progress == 0.0) == (_progress == 0.0))
        return;
    _progress = progress;
    // Only the line's strip changes from frame to frame; the page under it stays as it is.
    update(_lineStrip());
}

QRect PageImageProgress::_lineStrip() const
{
    // One more pixel above and below takes in the smoothed edges: rows 7 to 12 for a line on rows
    // 8 to 11.
    return QRect(0, lineTop - 1, width(), lineHeight + 2);
}

void PageImageProgress::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, width(), std::min<qreal>(height(), width() * 9.0 / 16.0));
    QPainterPath clip;
    clip.addRoundedRect(box, 8, 8);
    painter.setClipPath(clip);
    painter.fillRect(box, QColor::fromRgba(0xFFE0E0E0));
    if (!_page.isNull()) {
        const QSizeF fitted = QSizeF(_page.size()).scaled(box.size(), Qt::KeepAspectRatio);
        const QRectF target(box.center().x() - fitted.width() / 2, box.center().y() - fitted.height() / 2, fitted.width(), fitted.height());
        // The page is scaled smoothly once for its size on screen, not on every repaint.
        const QSize pixels = (target.size() * devicePixelRatioF()).toSize();
        // The cache key tells apart two pages that scale to the same size, which the size alone
        // would not.
        if (_scaled.size() != pixels || _scaledKey != _page.cacheKey()) {
            _scaled = _page.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            _scaled.setDevicePixelRatio(devicePixelRatioF());
            _scaledKey = _page.cacheKey();
        }
        painter.drawPixmap(target.topLeft(), _scaled);
    } else {
        painter.setPen(withAlpha(Qt::black, 0.54));
        painter.setFont(textFont(14));
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("No image yet"));
    }
    if (_progress > 0.0) {
        const QColor colour = sectionStateColor(_app.playlist.playlist().currentSectionState());
        // Progress sets both opacity and length: at 2500 ms the line covers half the width at half
        // strength.
        painter.setOpacity(_progress);
        painter.fillRect(QRectF(box.left(), box.top() + lineTop, box.width() * _progress, lineHeight), colour);
    }
}

} // namespace quorvel
