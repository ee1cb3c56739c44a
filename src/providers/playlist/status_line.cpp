/*
 * Keeps the message and the error text, notifies on each change made through the setters, and
 * clears either text through its own scheduler timer after a dismiss. A repeated dismiss restarts
 * the delay.
 */
#include "providers/playlist/status_line.h"

namespace quorvel {

StatusLine::StatusLine(PlaybackContext& context)
    : _context(context)
{
}

StatusLine::~StatusLine()
{
    // The timer callbacks capture this object, so neither may fire after it is gone.
    _context.scheduler.cancelTimer(_messageTimer);
    _context.scheduler.cancelTimer(_errorTimer);
}

void StatusLine::setMessage(const QString& text)
{
    _message = text;
    _context.notify();
}

void StatusLine::dismissMessage()
{
    _context.scheduler.cancelTimer(_messageTimer);
    _messageTimer = _context.scheduler.startTimer(kMessageClearDelay, [this] {
        // The timer has fired, so its id is forgotten before anything else happens.
        _messageTimer = Scheduler::NoId;
        setMessage(QString());
    });
}

void StatusLine::setError(const QString& text)
{
    _error = text;
    _context.notify();
    if (!text.isEmpty() && onError)
        onError(text);
}

void StatusLine::dismissError()
{
    _context.scheduler.cancelTimer(_errorTimer);
    _errorTimer = _context.scheduler.startTimer(kErrorClearDelay, [this] {
        _errorTimer = Scheduler::NoId;
        setError(QString());
    });
}

void StatusLine::reset()
{
    _message.clear();
    _error.clear();
}

} // namespace quorvel
