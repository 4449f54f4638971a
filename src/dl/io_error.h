#pragma once

#include <string>

namespace tessolk::dl {

// An I/O failure of a byte source. An exact read that meets the end of the data is
// told apart from every error that the operating system reports.
class IoError {
 public:
  enum class Kind { UnexpectedEof, Os };

  static IoError unexpected_eof() noexcept { return IoError(Kind::UnexpectedEof, 0); }
  static IoError os(int error_number) noexcept { return IoError(Kind::Os, error_number); }

  Kind kind() const noexcept { return kind_; }
  // The errno value for Kind::Os, 0 otherwise.
  int os_error() const noexcept { return os_error_; }
  // "failed to fill whole buffer", or the system's description followed by
  // " (os error N)", e.g. "No such file or directory (os error 2)".
  std::string text() const;

  friend bool operator==(const IoError&, const IoError&) = default;

 private:
  IoError(Kind kind, int os_error) noexcept : kind_(kind), os_error_(os_error) {}

  Kind kind_;
  int os_error_;
};

}  // namespace tessolk::dl
