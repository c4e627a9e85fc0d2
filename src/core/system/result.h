#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace morvelo {

// A failure the user can read. Core operations that can fail return one inside
// a Result; the application turns it into a message box at the edge.
struct Error {
  std::string message;
};

// Every error of the core is made here, so one breakpoint catches them all.
Error MakeError(std::string message);

// Result<T> holds either a value or an Error (std::expected is C++23).
// A failing operation leaves its object as it was, unless it documents
// otherwise.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : m_state(std::move(value)) {}      // NOLINT: implicit by design
  Result(Error error) : m_state(std::move(error)) {}  // NOLINT: implicit by design

  bool ok() const { return std::holds_alternative<T>(m_state); }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok());
    return std::get<T>(m_state);
  }
  const T& value() const& {
    assert(ok());
    return std::get<T>(m_state);
  }
  T&& value() && {
    assert(ok());
    return std::get<T>(std::move(m_state));
  }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const Error& error() const {
    assert(!ok());
    return std::get<Error>(m_state);
  }

 private:
  std::variant<T, Error> m_state;
};

// The result of an operation that yields nothing but can fail.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : m_error(std::move(error)), m_failed(true) {}  // NOLINT

  bool ok() const { return !m_failed; }
  explicit operator bool() const { return ok(); }
  const Error& error() const {
    assert(m_failed);
    return m_error;
  }

 private:
  Error m_error;
  bool m_failed = false;
};

using Status = Result<void>;

}  // namespace morvelo

// Returns early from the enclosing function with the error of `expr`, which
// must be a Status or Result.
#define MORVELO_TRY(expr)                        \
  do {                                           \
    auto morvelo_try_result_ = (expr);           \
    if (!morvelo_try_result_.ok())               \
      return morvelo_try_result_.error();        \
  } while (false)
