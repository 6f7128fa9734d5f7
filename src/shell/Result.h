#pragma once

#include <QString>

#include <utility>
#include <variant>

// A value or the reason it could not be produced. Failures cross layers as
// values, never as exceptions, so a model can always turn them into state.
struct Error
{
    QString message;
};

template <typename T, typename E = Error>
class [[nodiscard]] Result
{
public:
    // Default state is a failure so that an unset result never reads as success.
    Result() : m_v(std::in_place_index<1>, E{}) {}
    Result(T value) : m_v(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : m_v(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_v.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<0>(m_v); }
    T &value() & { return std::get<0>(m_v); }
    T &&value() && { return std::get<0>(std::move(m_v)); }
    const T &operator*() const & { return value(); }
    T &operator*() & { return value(); }
    const T *operator->() const { return &value(); }
    T *operator->() { return &value(); }

    const E &error() const { return std::get<1>(m_v); }

private:
    std::variant<T, E> m_v;
};

// For operations that yield nothing on success.
struct Done
{
};
