#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace morvelo {

// What went wrong, independent of the wording: callers decide by the kind,
// and a user interface in another language can choose its own text by it.
enum class ErrorKind {
  InvalidArgument,  // the caller passed something unusable (no destination, an unknown shape)
  InvalidNumber,    // a text that must be a decimal integer is not one
  OutOfMemory,      // the memory for the result could not be had
  CannotRead,       // a file could not be opened or read
  CannotWrite,      // a file or folder could not be created or written
  Damaged,          // the data is cut short or inconsistent
  Unsupported,      // a form of the data this program does not read
  TooLarge,         // a size beyond the program's limits
  TooOld,           // a file of a format version older than this program reads
  NotAllowed,       // the work itself forbids the operation
  Unavailable,      // a service of the desktop is missing or refused
  NotFound,         // the thing asked for does not exist (a character without stroke data)
  MissingData,      // a data set the program ships with is not installed
};

// A failure the user can read: its kind and a message in the user's
// language (Chinese). Core operations that can fail return one inside a
// Result; the application shows the message at the edge.
struct Error {
  ErrorKind kind = ErrorKind::InvalidArgument;
  std::string message;
};

// Every error of the core is made here, so one breakpoint catches them all.
Error MakeError(ErrorKind kind, std::string message);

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
#define MORVELO_TRY(expr)                                              \
  do {                                                                 \
    auto morvelo_try_result_ = (expr);                                 \
    if (!morvelo_try_result_.ok()) return morvelo_try_result_.error(); \
  } while (false)
