#include "components/page_pictures.h"

#include "platform/bounded_file.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QtConcurrent>

#include <cmath>

namespace quorvel {

PagePictures::PagePictures(QObject* parent)
    : QObject(parent)
{
}

// A decode under way holds nothing of this object; its result is dropped with its watcher.
PagePictures::~PagePictures() = default;

QImage PagePictures::fitted(const QString& file, QSize box)
{
    // Read as every file of the data root is: a regular file within the cap of a page image,
    // so that a pipe or a device in its place cannot hold the pool's thread.
    FileRefusal refusal = FileRefusal::none;
    Result<std::unique_ptr<QFile>> opened = openBoundedFile(file, FileKind::image, &refusal);
    if (!opened)
        return {};
    QImageReader reader(opened->get());
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull() || box.isEmpty())
        return {};
    const QSize size = image.size().scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    // Scaled in one step from the whole page: drawing a large page scaled on every repaint would
    // cost as much each time.
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QSizeF PagePictures::shownSize(QSize page, qreal ratio, QSizeF box)
{
    const QSizeF own = QSizeF(page) / ratio;
    // Made for the box: it touches two sides and fits within them, give or take the rounding.
    const bool madeForBox = own.width() <= box.width() + 0.5 && own.height() <= box.height() + 0.5
        && (own.width() >= box.width() - 1 || own.height() >= box.height() - 1);
    return madeForBox ? own : own.scaled(box, Qt::KeepAspectRatio);
}

QImage PagePictures::toShow(const QString& file, QSize box, const QImage& before) const
{
    if (failed(file, box))
        return {};
    QImage shown = page(file, box);
    if (shown.isNull())
        shown = anySize(file);
    return shown.isNull() ? before : shown;
}

void PagePictures::drawCentred(QPainter& painter, const QImage& page, qreal ratio, const QRectF& box)
{
    const QSizeF size = shownSize(page.size(), ratio, box.size());
    const QPointF corner(std::round(box.center().x() - size.width() / 2), std::round(box.center().y() - size.height() / 2));
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(corner, size), page);
    painter.restore();
}

void PagePictures::request(const QString& file, QSize box)
{
    if (box.isEmpty())
        return;
    std::shared_ptr<Entry>& slot = _entries[file];
    if (slot && slot->box == box)
        return;
    auto entry = std::make_shared<Entry>();
    entry->box = box;
    // The page made at the old size stays, to stand in until the new one is done. The entry it
    // replaces goes with its watcher, and with it any late signal.
    if (slot)
        entry->image = slot->image;
    entry->watcher = std::make_unique<QFutureWatcher<QImage>>();
    connect(entry->watcher.get(), &QFutureWatcher<QImage>::finished, this, [this, file] { _take(file); });
    // On Qt's own pool, not the background one: from a thread of its own pool Qt scales and
    // converts an image in one piece, while from any other thread it splits the work over its
    // pool, and the window's paint then waits behind the pieces for its own.
    entry->watcher->setFuture(QtConcurrent::run([file, box] { return fitted(file, box); }));
    slot = std::move(entry);
}

void PagePictures::_take(const QString& file)
{
    // Held here, since a receiver of `ready` may ask for other pages.
    const std::shared_ptr<Entry> entry = _entries.value(file);
    if (!entry || entry->done())
        return;
    entry->image = entry->watcher->result();
    // Deleted later: this may run inside the watcher's own signal.
    entry->watcher->disconnect(this);
    entry->watcher.release()->deleteLater();
    emit ready(file);
}

QImage PagePictures::page(const QString& file, QSize box) const
{
    const std::shared_ptr<Entry> entry = _entries.value(file);
    return entry && entry->done() && entry->box == box ? entry->image : QImage();
}

QImage PagePictures::anySize(const QString& file) const
{
    const std::shared_ptr<Entry> entry = _entries.value(file);
    return entry ? entry->image : QImage();
}

bool PagePictures::failed(const QString& file, QSize box) const
{
    const std::shared_ptr<Entry> entry = _entries.value(file);
    return entry && entry->done() && entry->box == box && entry->image.isNull();
}

void PagePictures::keepOnly(const QStringList& files)
{
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (files.contains(it.key()))
            ++it;
        else
            it = _entries.erase(it);
    }
}

void PagePictures::finish()
{
    const QStringList files = _entries.keys();
    for (const QString& file : files) {
        const std::shared_ptr<Entry> entry = _entries.value(file);
        if (!entry || entry->done())
            continue;
        entry->watcher->waitForFinished();
        _take(file);
    }
}

} // namespace quorvel
