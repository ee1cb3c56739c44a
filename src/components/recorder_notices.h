#pragma once
// What the sound devices and the recorder have to tell, said in the window's message bar rather
// than only in the log: a device that went away and what plays instead (or that nothing can be
// heard), and a take that could not start or ended early. A device notice offers the "Audio"
// preferences. Each notice is said once, when it appears; the "Audio" page keeps showing the
// devices' notice while it holds.
#include <QObject>
#include <QString>

class QWidget;

namespace quorvel {

struct AppContext;

class RecorderNotices final : public QObject {
    Q_OBJECT
public:
    // `window` is the main window, whose message bar says the notices.
    RecorderNotices(AppContext& context, QWidget& window);

    static constexpr int deviceNoticeMs = 10000;
    static constexpr int takeMessageMs = 6000;

private:
    void _schedule();
    void _say();

    AppContext& _context;
    QWidget& _window;
    QString _saidNotice;
    bool _pending = false;
};

} // namespace quorvel
