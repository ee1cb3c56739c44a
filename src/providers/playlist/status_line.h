#pragma once
// The playback holder's two texts: the status message (shown in the status bar, cleared two
// seconds after a dismiss) and the error (shown on the practice screen, cleared after four).
#include "providers/playlist/playback_context.h"

#include <QString>

#include <chrono>
#include <functional>

namespace quorvel {

class StatusLine {
public:
    static constexpr std::chrono::milliseconds kMessageClearDelay { 2000 };
    static constexpr std::chrono::milliseconds kErrorClearDelay { 4000 };

    explicit StatusLine(PlaybackContext& context);
    ~StatusLine();
    StatusLine(const StatusLine&) = delete;
    StatusLine& operator=(const StatusLine&) = delete;

    const QString& message() const { return _message; }
    const QString& error() const { return _error; }

    void setMessage(const QString& text);
    // Clears the message after two seconds.
    void dismissMessage();
    // Every error that is set, also the same text again, goes to onError as well.
    void setError(const QString& text);
    // Clears the error after four seconds.
    void dismissError();
    // Both texts empty, without a notification.
    void reset();

    std::function<void(const QString&)> onError;

private:
    PlaybackContext& _context;
    QString _message;
    QString _error;
    Scheduler::Id _messageTimer = Scheduler::NoId;
    Scheduler::Id _errorTimer = Scheduler::NoId;
};

} // namespace quorvel
