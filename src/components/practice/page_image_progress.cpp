#include "components/practice/page_image_progress.h"

#include "actions/practice/practice_presenter.h"
#include "components/page_pictures.h"
#include "providers/playlist/playlist_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quorvel {

PageImageProgress::PageImageProgress(PracticePresenter& practice, QWidget* parent)
    : QWidget(parent)
    , _practice(practice)
    , _pages(new PagePictures(this))
{
    setObjectName(QStringLiteral("imageProgress"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMaximumWidth(520);
    connect(&practice.watch(), &PlaybackWatch::changed, this, &PageImageProgress::_update);
    connect(&practice.clock(), &HeardClock::advanced, this, &PageImageProgress::_follow);
    connect(_pages, &PagePictures::ready, this, [this](const QString& file) {
        if (_file == file)
            update();
    });
    _update();
}

void PageImageProgress::_update()
{
    // The holder says which page is shown: the one that sounds, or the next one once its five
    // seconds have run, which is marked as the next.
    const PageImages& images = _practice.playlist().images();
    const std::optional<QString> file = images.shownImage();
    const QString mark = images.showsNextPage() ? QStringLiteral("Next: ") + images.nextSectionName().value_or(QString()).replace(QLatin1Char('_'), QLatin1Char(' ')) : QString();
    if (file != _file || mark != _nextMark) {
        _file = file;
        _nextMark = mark;
        setAccessibleName(mark.isEmpty() ? QStringLiteral("Score page") : mark);
        update();
    }
    _requestPages();
    _follow();
}

void PageImageProgress::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _requestPages();
}

QRectF PageImageProgress::_box() const
{
    return QRectF(0, 0, width(), std::min<qreal>(height(), width() * 9.0 / 16.0));
}

QSize PageImageProgress::_boxPixels() const
{
    return (_box().size() * devicePixelRatioF()).toSize();
}

void PageImageProgress::_requestPages()
{
    // The next page is made ready while this section plays, so that it shows the moment its
    // section starts.
    const std::optional<QString> next = _practice.playlist().images().nextSectionImage();
    const QSize pixels = _boxPixels();
    QStringList kept;
    for (const std::optional<QString>& file : { _file, next }) {
        if (!file)
            continue;
        _pages->request(*file, pixels);
        kept << *file;
    }
    _pages->keepOnly(kept);
}

void PageImageProgress::_follow()
{
    const PlaylistProvider& playlist = _practice.playlist();
    // The line runs while the next page waits to take this one's place.
    const bool runs = playlist.progress().showsImageProgress() && playlist.images().nextSectionImage().has_value()
        && !playlist.images().showsNextPage();
    const qint64 heard = _practice.clock().frame().positionMs;
    const double progress = runs && heard < swapMs ? double(heard) / double(swapMs) : 0.0;
    if (std::abs(progress - _progress) * width() < 0.5 && (progress == 0.0) == (_progress == 0.0))
        return;
    _progress = progress;
    // Only the line's strip changes from frame to frame; the page under it stays as it is.
    update(_lineStrip());
}

QRect PageImageProgress::_lineStrip() const
{
    return QRect(0, lineTop - 1, width(), lineHeight + 2);
}

void PageImageProgress::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = _box();
    QPainterPath clip;
    clip.addRoundedRect(box, 8, 8);
    painter.setClipPath(clip);
    painter.fillRect(box, KitColors::grey300);
    // The page made for this box; while it is under way, the same page made for another size
    // (the window was resized) or else the page before it.
    _shown = _file ? _pages->toShow(*_file, _boxPixels(), _shown) : QImage();
    if (!_shown.isNull()) {
        PagePictures::drawCentred(painter, _shown, devicePixelRatioF(), box);
    } else {
        painter.setPen(withAlpha(Qt::black, 0.54));
        painter.setFont(textFont(14));
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("No image yet"));
    }
    if (!_nextMark.isEmpty()) {
        painter.setFont(textFont(13, QFont::DemiBold));
        const QRectF text = painter.fontMetrics().boundingRect(_nextMark);
        const QRectF badge(box.left() + 10, box.bottom() - text.height() - 18, text.width() + 20, text.height() + 8);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(Qt::black, 0.72));
        painter.drawRoundedRect(badge, 6, 6);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, _nextMark);
    }
    if (_progress > 0.0) {
        const QColor colour = sectionStateColor(_practice.playlist().playlist().currentSectionState());
        painter.setOpacity(_progress);
        painter.fillRect(QRectF(box.left(), box.top() + lineTop, box.width() * _progress, lineHeight), colour);
    }
}

} // namespace quorvel
