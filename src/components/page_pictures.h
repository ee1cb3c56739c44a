#pragma once
// Score pages made ready for the screen away from the window's thread. A page is a PNG of a
// printed page, about 1240×1754: decoding it takes the window several milliseconds and scaling
// it smoothly to its box takes tens more, spread over every core, which stalled the practice
// screen at every change of section. The page is asked for at the size of its box while the
// section before it plays, so it is ready when its section starts.
#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSize>
#include <QStringList>

#include <memory>

class QPainter;

namespace quorvel {

class PagePictures final : public QObject {
    Q_OBJECT
public:
    explicit PagePictures(QObject* parent = nullptr);
    ~PagePictures() override;

    // The page in `file` fitted into a box of `box` device pixels, aspect kept and scaled
    // smoothly: decoded and scaled on a pool thread unless it is ready or under way. `ready`
    // follows when it is done.
    void request(const QString& file, QSize box);
    // The page fitted into `box`, when it is done; null while under way or when the file is not
    // a readable image.
    QImage page(const QString& file, QSize box) const;
    // The page at whatever size was made last, to stand in while another size is under way.
    QImage anySize(const QString& file) const;
    // Whether `file` was read and is not an image (a page that will not come).
    bool failed(const QString& file, QSize box) const;
    // Forgets every page but these.
    void keepOnly(const QStringList& files);
    // Waits for the pages under way and takes them in, for a picture of the screen.
    void finish();

    // Decodes `file` and fits it into `box`: a null image when it cannot be read.
    static QImage fitted(const QString& file, QSize box);
    // What to draw for `file` in a box of `box` device pixels: the page made for that box; while
    // it is under way, the page at another size, or else `before` (what was drawn last). Null
    // when the file is not an image.
    QImage toShow(const QString& file, QSize box, const QImage& before) const;
    // The size in logical pixels at which to draw `page` (at `ratio` device pixels to one) in
    // `box`: its own when it was made for that box, so that it is drawn pixel for pixel, else
    // fitted into the box (a page made for another size, standing in).
    static QSizeF shownSize(QSize page, qreal ratio, QSizeF box);
    // Draws `page` centred in `box`, on whole pixels so that a page made for the box is not
    // resampled.
    static void drawCentred(QPainter& painter, const QImage& page, qreal ratio, const QRectF& box);

signals:
    void ready(const QString& file);

private:
    struct Entry {
        QSize box;
        // The page for `box` once done; until then the page at the size before, if any.
        QImage image;
        // Watches the pool thread's work; gone once the page is taken in.
        std::unique_ptr<QFutureWatcher<QImage>> watcher;
        bool done() const { return !watcher; }
    };
    void _take(const QString& file);

    QHash<QString, std::shared_ptr<Entry>> _entries;
};

} // namespace quorvel
