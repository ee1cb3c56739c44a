#pragma once
// A bounded single-producer, single-consumer queue of small trivially copyable items, allocated
// once. The producer may stage several items and publish them with one store, so that the
// consumer sees the whole batch or none of it; neither side ever locks or allocates.
#include <atomic>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace quorvel::audio {

template <typename T>
class SpscQueue {
    static_assert(std::is_trivially_copyable_v<T>, "items are copied across threads");

public:
    // The capacity is rounded up to a power of two.
    explicit SpscQueue(std::size_t capacity)
    {
        std::size_t size = 1;
        while (size < capacity)
            size <<= 1;
        _mask = size - 1;
        _items = std::make_unique<T[]>(size);
    }

    std::size_t capacity() const { return _mask + 1; }

    // Producer: free room, counting items staged but not yet published.
    std::size_t freeSpace() const
    {
        return capacity() - (_staged - _read.load(std::memory_order_acquire));
    }

    // Producer: stages an item; false when the queue is full.
    bool stage(const T& item)
    {
        if (freeSpace() == 0)
            return false;
        _items[_staged & _mask] = item;
        ++_staged;
        return true;
    }

    // Producer: makes every staged item visible to the consumer at once.
    void publish() { _write.store(_staged, std::memory_order_release); }

    bool push(const T& item)
    {
        if (!stage(item))
            return false;
        publish();
        return true;
    }

    // Consumer: takes the oldest published item; false when none is there.
    bool pop(T& item)
    {
        const std::size_t read = _read.load(std::memory_order_relaxed);
        if (read == _write.load(std::memory_order_acquire))
            return false;
        item = _items[read & _mask];
        _read.store(read + 1, std::memory_order_release);
        return true;
    }

private:
    std::unique_ptr<T[]> _items;
    std::size_t _mask = 0;
    std::size_t _staged = 0; // producer only
    alignas(64) std::atomic<std::size_t> _write { 0 };
    alignas(64) std::atomic<std::size_t> _read { 0 };
};

} // namespace quorvel::audio
