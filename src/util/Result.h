#pragma once

#include <QString>

#include <memory>
#include <utility>
#include <variant>

// A failure as a value: where it came from, a code, and a message for the person who reads it.
struct Error {
    QString domain;
    int code = 0;
    QString message;
    QString details; // a second line for the curious: the file, the system's own words
    std::shared_ptr<const Error> underlying; // the failure this one reports, when there is one
};

// The one error style of the system: a value or an Error, never a silent nothing.
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value)
        : state_(std::move(value))
    {
    }
    Result(Error error)
        : state_(std::move(error))
    {
    }

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T &value() & { return std::get<0>(state_); }
    const T &value() const & { return std::get<0>(state_); }
    T &&value() && { return std::get<0>(std::move(state_)); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }

    const Error &error() const { return std::get<1>(state_); }

private:
    std::variant<T, Error> state_;
};

// Success without a value.
struct Done { };
using Status = Result<Done>;
inline Status success()
{
    return Done{};
}
