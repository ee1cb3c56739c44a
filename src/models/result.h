#pragma once
// A value or the text of the error that prevented it. Fallible operations return it so that a
// caller can never use a half-built value; the error text names what failed.
#include <QString>

#include <utility>
#include <variant>

namespace quorvel {

// The error half of a Result; converts into any Result<T>.
struct Error {
    QString message;
};

inline Error fail(QString message) { return Error { std::move(message) }; }

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : _state(std::in_place_index<0>, std::move(value)) { }
    Result(Error error) : _state(std::in_place_index<1>, std::move(error)) { }

    bool ok() const { return _state.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only valid when ok().
    const T& value() const& { return std::get<0>(_state); }
    T& value() & { return std::get<0>(_state); }
    T&& value() && { return std::get<0>(std::move(_state)); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }

    // Empty when ok().
    QString error() const { return ok() ? QString() : std::get<1>(_state).message; }

private:
    std::variant<T, Error> _state;
};

// A result that carries no value: success, or the error text.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : _error(std::move(error.message)), _failed(true) { }

    bool ok() const { return !_failed; }
    explicit operator bool() const { return ok(); }
    QString error() const { return _error; }

private:
    QString _error;
    bool _failed = false;
};

} // namespace quorvel
