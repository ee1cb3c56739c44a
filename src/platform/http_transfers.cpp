/*
 * Decides when each HTTP request may start and ends those that break a deadline. open() registers
 * a gate and hands back a ticket; the request's coroutine awaits the gate, then passes its reply
 * to attach(), whose signals record progress. A repeating timer compares that progress with the
 * deadlines, and _end() records the failure before opening the gate or aborting the reply.
 * Destroying the ticket frees the slot and lets waiting requests start. Opening a gate or aborting
 * a reply can run a coroutine at once and change the list, so the loops that do so walk their own
 * copies.
 */
#include "platform/http_transfers.h"

#include "platform/http_client.h"

#include <QNetworkReply>

#include <algorithm>
#include <vector>

namespace quorvel {

namespace {

using namespace std::chrono_literals;

// Deadlines are checked once a second: a request ends at most a second after its deadline.
constexpr std::chrono::milliseconds kCheckInterval = 1000ms;

bool isBulk(HttpKind kind)
{
    return kind == HttpKind::recording || kind == HttpKind::installer;
}

QString hostOf(const QUrl& url)
{
    return url.scheme() + QStringLiteral("://") + url.host() + u':' + QString::number(url.port(-1));
}

QString seconds(std::chrono::milliseconds time)
{
    // 1500 ms reads "1.5" and 15000 ms reads "15".
    return QString::number(double(time.count()) / 1000.0);
}

} // namespace

void HttpTransferGate::_openNow()
{
    // Set before resuming, so the coroutine finds the gate open. The handle is taken out first so
    // that it cannot be resumed twice; it is empty when nobody has begun to wait, and
    // await_ready() then lets the caller straight through.
    _open = true;
    if (const std::coroutine_handle<> waiting = std::exchange(_waiting, {}))
        waiting.resume();
}

HttpTransfers::Ticket::~Ticket()
{
    // The owner is null once close() has let go of the gate, and the registry may be gone by then.
    // Otherwise the ticket's own reference keeps the gate alive while _finish takes it off the
    // list.
    if (HttpTransfers* owner = _gate->_owner)
        owner->_finish(*_gate);
}

HttpTransfers::HttpTransfers(Scheduler& scheduler, HttpDeadlines deadlines)
    : _scheduler(scheduler)
    , _deadlines(deadlines)
{
}

HttpTransfers::~HttpTransfers()
{
    close();
}

void HttpTransfers::close()
{
    _closed = true;
    _scheduler.cancelTimer(_checkTimer);
    _checkTimer = Scheduler::NoId;
    // The gates leave the registry first: the coroutines that resume below finish their
    // requests while the list is being walked.
    const std::list<std::shared_ptr<HttpTransferGate>> gates = std::move(_gates);
    _gates.clear();
    // All owners are cleared before any coroutine resumes: a ticket destroyed during the next loop
    // then skips _finish, which would otherwise reach back into the registry.
    for (const auto& gate : gates)
        gate->_owner = nullptr;
    for (const auto& gate : gates) {
        // A request that has already failed keeps its first reason and has been opened or aborted
        // already.
        if (gate->_failure != HttpFailure::none)
            continue;
        gate->_failure = HttpFailure::closing;
        if (!gate->_open) {
            gate->_openNow();
        } else if (gate->_reply) {
            gate->_reply->abort();
        }
    }
}

std::unique_ptr<HttpTransfers::Ticket> HttpTransfers::open(const QUrl& url, HttpKind kind,
                                                           const std::shared_ptr<HttpCancel>& cancel)
{
    auto gate = std::make_shared<HttpTransferGate>();
    gate->_owner = this;
    gate->_state.url = url;
    gate->_state.kind = kind;
    gate->_host = hostOf(url);
    _gates.push_back(gate);
    auto ticket = std::make_unique<Ticket>(gate);
    // Once closed, what is asked for ends at once, as what was running did.
    if (_closed) {
        // Nobody waits on the new gate yet, so this only marks it open and failed; the caller sees
        // the reason in failure() after awaiting it.
        _end(*gate, HttpFailure::closing, {});
        return ticket;
    }
    if (cancel) {
        if (cancel->isCancelled()) {
            _end(*gate, HttpFailure::cancelled, {});
            return ticket;
        }
        // A strong reference in the handler would keep the gate alive through its own connection.
        // The owner test ignores a cancellation that comes after the request was finished or the
        // registry closed.
        const std::weak_ptr<HttpTransferGate> weak = gate;
        connect(cancel.get(), &HttpCancel::cancelled, gate.get(), [this, weak] {
            if (const auto held = weak.lock(); held && held->_owner == this)
                _end(*held, HttpFailure::cancelled, {});
        });
    }
    if (_mayStart(*gate))
        _start(*gate);
    return ticket;
}

// Counts the other open gates of the same host. With four recordings running, a fifth waits
// because bulk is 4, while a query still starts because running is 4, below 6.
bool HttpTransfers::_mayStart(const HttpTransferGate& gate) const
{
    int running = 0;
    int bulk = 0;
    for (const auto& other : _gates) {
        // A gate that has ended stays open, and so holds its slot, until its ticket is destroyed.
        if (other.get() == &gate || !other->_open || other->_host != gate._host)
            continue;
        ++running;
        if (isBulk(other->_state.kind))
            ++bulk;
    }
    return running < perHost && (!isBulk(gate._state.kind) || bulk < bulkPerHost);
}

void HttpTransfers::_start(HttpTransferGate& gate)
{
    // The state and the check timer are set up before the gate opens, because opening may run the
    // coroutine as far as finishing the request. _armCheck looks for a started gate, so the flag
    // comes first.
    gate._state.started = true;
    gate._startedAt = _scheduler.nowMs();
    _armCheck();
    gate._openNow();
}

void HttpTransfers::_startWaiting()
{
    // Starting a request resumes its coroutine, which may open or finish others: walk a copy.
    const std::vector<std::shared_ptr<HttpTransferGate>> waiting(_gates.begin(), _gates.end());
    for (const auto& gate : waiting) {
        // Oldest first, but a recording that may not start does not hold back a query behind it.
        // The conditions are tested afresh for each gate, since an earlier start may have
        // finished, opened or closed others.
        if (gate->_owner == this && !gate->_open && _mayStart(*gate))
            _start(*gate);
    }
}

void HttpTransfers::attach(HttpTransferGate& gate, QNetworkReply* reply, bool ownerReads)
{
    gate._reply = reply;
    gate._ownerReads = ownerReads;
    connect(reply, &QNetworkReply::requestSent, &gate, [this, &gate] {
        gate._state.sent = true;
        _progress(gate);
    });
    // A secure connection that is set up means the server was reached, whatever comes next.
    connect(reply, &QNetworkReply::encrypted, &gate, [this, &gate] {
        gate._state.sent = true;
        _progress(gate);
    });
    connect(reply, &QNetworkReply::uploadProgress, &gate, [this, &gate](qint64 sent, qint64) {
        if (sent > 0)
            _progress(gate);
    });
    connect(reply, &QNetworkReply::metaDataChanged, &gate, [this, &gate] {
        // Headers can be announced more than once; the first time stands, as the rate window is
        // measured from it.
        if (gate._firstByteAt < 0)
            gate._firstByteAt = _scheduler.nowMs();
        _progress(gate);
    });
    if (!ownerReads) {
        // The body stays in the reply until it ends, so what it holds is what has arrived.
        connect(reply, &QNetworkReply::readyRead, &gate, [this, &gate, reply] { received(gate, reply->bytesAvailable()); });
    }
}

void HttpTransfers::received(HttpTransferGate& gate, qint64 total)
{
    // The total so far, not the size of the latest piece: the rate check subtracts an older total
    // from it.
    gate._state.received = total;
    if (gate._firstByteAt < 0)
        gate._firstByteAt = _scheduler.nowMs();
    _progress(gate);
}

void HttpTransfers::_progress(HttpTransferGate& gate)
{
    // Anything that comes back means the request went out.
    gate._state.sent = true;
    const qint64 now = _scheduler.nowMs();
    gate._lastProgressAt = now;
    // The first sample is the baseline for the rate: usually the time the headers came, with 0
    // bytes.
    if (gate._samples.empty() && gate._firstByteAt >= 0)
        gate._samples.emplace_back(gate._firstByteAt, gate._state.received);
}

void HttpTransfers::_end(HttpTransferGate& gate, HttpFailure failure, QString detail)
{
    if (gate._failure != HttpFailure::none)
        return;
    // Recorded before the gate opens or the reply aborts, since the coroutine may resume inside
    // either call and ask for the reason. The first failure wins, so an abort made here cannot be
    // renamed later.
    gate._failure = failure;
    gate._detail = std::move(detail);
    if (!gate._open) {
        gate._openNow();
    } else if (gate._reply) {
        // The reply's owner resumes inside abort() and may finish the request at once.
        gate._reply->abort();
    }
}

void HttpTransfers::_finish(HttpTransferGate& gate)
{
    gate._owner = nullptr;
    _gates.remove_if([&](const std::shared_ptr<HttpTransferGate>& held) { return held.get() == &gate; });
    // The gate has left the list by now, so its slot counts as free. The timer is looked at
    // afterwards because requests started here may also finish here.
    _startWaiting();
    if (_gates.empty()) {
        _scheduler.cancelTimer(_checkTimer);
        _checkTimer = Scheduler::NoId;
    }
}

void HttpTransfers::_check()
{
    const qint64 now = _scheduler.nowMs();
    // The copy holds a reference to each gate, so one whose request finishes inside _end() stays
    // valid until the loop is done. The owner test below then skips gates finished along the way.
    const std::vector<std::shared_ptr<HttpTransferGate>> running(_gates.begin(), _gates.end());
    for (const auto& held : running) {
        HttpTransferGate& gate = *held;
        if (gate._owner != this || !gate._state.started || gate._failure != HttpFailure::none || !gate._reply)
            continue;
        const qint64 elapsed = now - gate._startedAt;
        const auto overall = _deadlines.overall(gate._state.kind);
        // Before the request is sent the connect limit applies, afterwards the no-progress limit.
        // These come before the overall deadline, so a request that breaks several at once gets
        // the more specific reason.
        if (!gate._state.sent && elapsed >= _deadlines.connect.count()) {
            _end(gate, HttpFailure::connectTimedOut,
                 QStringLiteral("not connected within %1 s").arg(seconds(_deadlines.connect)));
            continue;
        }
        if (gate._state.sent && now - gate._lastProgressAt >= _deadlines.noProgress.count()) {
            _end(gate, HttpFailure::stalled, QStringLiteral("nothing arrived for %1 s").arg(seconds(_deadlines.noProgress)));
            continue;
        }
        if (gate._firstByteAt >= 0) {
            auto& samples = gate._samples;
            samples.emplace_back(now, gate._state.received);
            const qint64 windowStart = now - _deadlines.rateWindow.count();
            // Keep the newest sample at or before the window's start and everything after it.
            while (samples.size() > 1 && samples[1].first <= windowStart)
                samples.pop_front();
            // An answer is not judged before it has run for a whole window, so a slow beginning
            // alone does not end it.
            if (now - gate._firstByteAt >= _deadlines.rateWindow.count() && samples.front().first <= windowStart) {
                const qint64 bytes = gate._state.received - samples.front().second;
                // The window is in milliseconds, hence the factor 1000, which avoids a division.
                // As an example, 20000 bytes in a 30 s window against a floor of 1000 a second
                // compares 20000000 with 30000000 and ends the request.
                if (bytes * 1000 < _deadlines.minimumBytesPerSecond * _deadlines.rateWindow.count()) {
                    _end(gate, HttpFailure::tooSlow,
                         QStringLiteral("%1 bytes in the last %2 s, below %3 bytes a second")
                             .arg(bytes)
                             .arg(seconds(_deadlines.rateWindow))
                             .arg(_deadlines.minimumBytesPerSecond));
                    continue;
                }
            }
        }
        // Applies even while data flows well; the time spent queued is not included, as elapsed
        // counts from _start.
        if (elapsed >= overall.count())
            _end(gate, HttpFailure::tooLong, QStringLiteral("not done within %1 s").arg(seconds(overall)));
    }
    _armCheck();
}

void HttpTransfers::_armCheck()
{
    if (_checkTimer != Scheduler::NoId)
        return;
    // Queued and ended requests need no deadline checks, so the timer rests until _start arms it
    // again.
    const bool anyRunning = std::any_of(_gates.begin(), _gates.end(), [](const auto& gate) {
        return gate->_state.started && gate->_failure == HttpFailure::none;
    });
    if (!anyRunning)
        return;
    _checkTimer = _scheduler.startTimer(kCheckInterval, [this] {
        // Cleared first, or the _armCheck at the end of _check would take the fired timer for a
        // pending one and the checks would stop.
        _checkTimer = Scheduler::NoId;
        _check();
    });
}

QList<HttpTransferState> HttpTransfers::states() const
{
    QList<HttpTransferState> states;
    // Copies in the order the requests were opened, including those that have ended but whose
    // ticket still exists.
    for (const auto& gate : _gates)
        states.append(gate->_state);
    return states;
}

} // namespace quorvel
