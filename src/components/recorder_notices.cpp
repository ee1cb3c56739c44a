/*
 * Collects changes of the audio setup and the takes into one message in the window's bar. Either
 * signal calls _schedule(), which queues a single _say(); that compares the device notice with the
 * last one and builds the request.
 */
#include "components/recorder_notices.h"

#include "components/app_context.h"
#include "components/message_bar.h"
#include "components/preferences/preferences_dialog.h"
#include "components/preferences/preferences_page.h"
#include "providers/recorder/audio_setup_provider.h"
#include "providers/recorder/takes_provider.h"
#include "theme/constants.h"

#include <QPointer>
#include <QWidget>

namespace quorvel {

RecorderNotices::RecorderNotices(AppContext& context, QWidget& window)
    : QObject(&window)
    , _context(context)
    , _window(window)
{
    connect(&context.audioSetup, &AudioSetupProvider::changed, this, &RecorderNotices::_schedule);
    connect(&context.takes, &TakesProvider::changed, this, &RecorderNotices::_schedule);
}

void RecorderNotices::_schedule()
{
    // A lost input changes both holders in one turn; what is said is decided once they have.
    if (_pending)
        return;
    _pending = true;
    QMetaObject::invokeMethod(this, &RecorderNotices::_say, Qt::QueuedConnection);
}

void RecorderNotices::_say()
{
    // Cleared first, so a change signalled while this runs can queue another pass.
    _pending = false;
    MessageBar* bar = MessageBar::of(&_window);
    const QString notice = _context.audioSetup.notice();
    const QString takeMessage = _context.takes.message();
    // The same notice at the next change is not said again, but once it has been empty in between,
    // its return counts as new.
    const bool newNotice = !notice.isEmpty() && notice != _saidNotice;
    _saidNotice = notice;
    if (!bar || (takeMessage.isEmpty() && !newNotice))
        return;
    MessageBarRequest request;
    request.width = 640;
    request.background = redColor;
    // What happened to the take says more to someone recording than the device's words.
    if (!takeMessage.isEmpty()) {
        request.text = takeMessage;
        request.duration = std::chrono::milliseconds(takeMessageMs);
        // Without this, the next change of either holder would say the same message again.
        _context.takes.dismissMessage();
    } else {
        request.text = notice;
        request.duration = std::chrono::milliseconds(deviceNoticeMs);
    }
    // Also offered when the take's message took the place of a new device notice.
    if (newNotice) {
        request.actionLabel = QStringLiteral("Audio Settings");
        // The button may be pressed after the window is gone.
        QPointer<QWidget> window(&_window);
        AppContext* context = &_context;
        request.action = [window, context] {
            if (!window)
                return;
            PreferencesDialog* dialog = showPreferences(*context, window);
            for (int i = 0; i < dialog->pages().size(); ++i) {
                // Found by object name, so the pages can be reordered freely, but renaming
                // "audioPage" would leave the dialog on its current page.
                if (dialog->pages().at(i)->objectName() == QStringLiteral("audioPage"))
                    dialog->showPage(i);
            }
        };
    }
    bar->showMessage(std::move(request));
}

} // namespace quorvel
