#pragma once
// A counter that asynchronous work compares with when it resumes after an await. The owner
// advances it whenever earlier work must no longer write (a new session replaces the old one);
// a ticket taken before the await then tells the work it is stale. The ticket also outlives
// its owner safely: once the owner is gone, every ticket is stale, so a coroutine that resumes
// after its holder was destroyed can return without touching it.
#include <QtGlobal>

#include <memory>

namespace quorvel {

class Epoch {
public:
    class Ticket {
    public:
        // True while the owner lives and has not advanced since the ticket was taken.
        bool isCurrent() const
        {
            const std::shared_ptr<const quint64> counter = _counter.lock();
            return counter && *counter == _value;
        }

    private:
        friend class Epoch;
        Ticket(std::weak_ptr<const quint64> counter, quint64 value) : _counter(std::move(counter)), _value(value) { }

        std::weak_ptr<const quint64> _counter;
        quint64 _value;
    };

    Epoch() = default;
    Epoch(const Epoch&) = delete;
    Epoch& operator=(const Epoch&) = delete;

    Ticket ticket() const { return Ticket(_counter, *_counter); }
    void advance() { ++*_counter; }

private:
    std::shared_ptr<quint64> _counter = std::make_shared<quint64>(0);
};

} // namespace quorvel
