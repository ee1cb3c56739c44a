#pragma once
// The page image of the section that plays, 16 : 9, with a thin bar across its top that fills
// over the five seconds before the next section's page takes its place, in the colour of the
// section's state (green when it continues by itself, red when it stops). The bar fades in as
// it fills and empties once it is full. It runs on the program's scheduler, the clock of the
// page swap itself, so the two agree (and tests run it in virtual time).
#include "platform/scheduler.h"

#include <QWidget>

class QGraphicsOpacityEffect;

namespace quorvel {

struct AppContext;
class ProgressLine;
class SectionImagePanel;

class ImageProgress final : public QWidget {
    Q_OBJECT
public:
    static constexpr int runMs = 5000;

    explicit ImageProgress(AppContext& context, QWidget* parent = nullptr);
    ~ImageProgress() override;

    double value() const { return _value; }
    bool isRunning() const { return _ticker != Scheduler::NoId; }
    SectionImagePanel* image() const { return _image; }
    ProgressLine* bar() const { return _bar; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width * 9 / 16; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _refresh();
    void _tick(qint64 nowMs);
    void _show();

    AppContext& _context;
    SectionImagePanel* _image;
    ProgressLine* _bar;
    QGraphicsOpacityEffect* _fade;
    double _value = 0.0;
    qint64 _lastMs = 0;
    Scheduler::Id _ticker = Scheduler::NoId;
    // The voice whose start the bar has already run for; it runs once per section start.
    quint64 _ranFor = 0;
};

} // namespace quorvel
