#pragma once
// The requests of one HTTP client while they wait and while they run. A request waits for a
// free connection to its host: at most six run at once per host (Qt's own number), and at most
// four of those may be recordings or installers, so that a query or a page image always gets
// through beside large files. Its deadlines (http_deadlines.h) count only from the moment it
// may start, and run on the injected scheduler's clock; a running request that breaks one is
// aborted with the failure that says which. A request that is only queued cannot time out
// behind slow ones, and a slow one is ended by the rate floor instead of holding its
// connection for ever.
#include "platform/http_deadlines.h"
#include "platform/http_failure.h"
#include "platform/scheduler.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <coroutine>
#include <deque>
#include <list>
#include <memory>
#include <utility>

class QNetworkReply;

namespace quorvel {

class HttpCancel;
class HttpTransfers;

// What one request is doing, for tests and log lines.
struct HttpTransferState {
    QUrl url;
    HttpKind kind = HttpKind::query;
    bool started = false;  // holds a connection slot
    bool sent = false;     // the request went out
    qint64 received = 0;   // bytes of the answer so far
};

// One request's place in the registry. The request's coroutine holds it (through
// HttpTransfers::Ticket) and awaits opening() when it has to wait for a slot.
class HttpTransferGate final : public QObject {
    Q_OBJECT
public:
    // Resumes the awaiting coroutine at once, inside the call that opens the gate: a queued
    // resumption would be lost when the registry ends and its gates go with it.
    struct Opening {
        HttpTransferGate& gate;
        bool await_ready() const noexcept { return gate._open; }
        void await_suspend(std::coroutine_handle<> waiting) noexcept { gate._waiting = waiting; }
        void await_resume() const noexcept { }
    };

    bool isOpen() const { return _open; }
    // Done when the request may start now, or has ended before it could (failure() says why).
    Opening opening() { return Opening { *this }; }
    // Why the request ended before or while it ran; none while it may go on.
    HttpFailure failure() const { return _failure; }
    // A line for the log saying which deadline passed; empty otherwise.
    const QString& detail() const { return _detail; }

private:
    friend class HttpTransfers;

    void _openNow();

    std::coroutine_handle<> _waiting;
    HttpTransfers* _owner = nullptr;
    HttpTransferState _state;
    QString _host;
    bool _open = false;
    HttpFailure _failure = HttpFailure::none;
    QString _detail;
    QPointer<QNetworkReply> _reply;
    bool _ownerReads = false;
    qint64 _startedAt = -1;
    qint64 _lastProgressAt = -1;
    qint64 _firstByteAt = -1;
    // (time, bytes received) once a second and when the answer began, for the rate floor.
    std::deque<std::pair<qint64, qint64>> _samples;
};

class HttpTransfers final : public QObject {
    Q_OBJECT
public:
    static constexpr int perHost = 6;
    static constexpr int bulkPerHost = 4;

    // Ends the registry's part in a request when the request's coroutine is done with it.
    class Ticket {
    public:
        explicit Ticket(std::shared_ptr<HttpTransferGate> gate) : _gate(std::move(gate)) { }
        ~Ticket();
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        HttpTransferGate& gate() const { return *_gate; }

    private:
        std::shared_ptr<HttpTransferGate> _gate;
    };

    HttpTransfers(Scheduler& scheduler, HttpDeadlines deadlines);
    // Closes (see close()).
    ~HttpTransfers() override;
    // Ends every request: those waiting open with `closing`, those running are aborted, so
    // that no coroutine is left waiting for an answer that cannot come; a request made after
    // this ends at once the same way.
    void close();

    const HttpDeadlines& deadlines() const { return _deadlines; }

    // Queues a request; its gate is open at once when its host has a free slot.
    std::unique_ptr<Ticket> open(const QUrl& url, HttpKind kind, const std::shared_ptr<HttpCancel>& cancel);
    // Follows the reply of a started request: data, the sending and the answer's start count as
    // progress; a deadline that passes aborts it. With `ownerReads` the caller reads the data
    // itself and reports it with received().
    void attach(HttpTransferGate& gate, QNetworkReply* reply, bool ownerReads);
    void received(HttpTransferGate& gate, qint64 total);

    QList<HttpTransferState> states() const;

private:
    void _finish(HttpTransferGate& gate);
    void _startWaiting();
    bool _mayStart(const HttpTransferGate& gate) const;
    void _start(HttpTransferGate& gate);
    void _progress(HttpTransferGate& gate);
    void _end(HttpTransferGate& gate, HttpFailure failure, QString detail);
    void _check();
    void _armCheck();

    Scheduler& _scheduler;
    HttpDeadlines _deadlines;
    std::list<std::shared_ptr<HttpTransferGate>> _gates;
    Scheduler::Id _checkTimer = Scheduler::NoId;
    bool _closed = false;
};

} // namespace quorvel
