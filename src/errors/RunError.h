#pragma once

#include <cstdint>
#include <exception>
#include <source_location>
#include <string>
#include <string_view>

#include "errors/ErrorNumber.h"

namespace varko {

// The place of a failing call, shown in the error report as "SSSS:OOOO".
struct ErrorLocation {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;

  // Each call site (file, line, column) gets its own value.
  static ErrorLocation of(const std::source_location& where);
  static ErrorLocation at(std::string_view path, std::uint32_t line, std::uint32_t column);
  friend bool operator==(const ErrorLocation&, const ErrorLocation&) = default;
};

// The message of an error number; "Unprintable error" for a number without one.
std::string_view messageOf(int number);

// The one failure type of the run: raised by the services, caught in one place.
class RunError : public std::exception {
 public:
  RunError(ErrorNumber number, std::source_location where);
  RunError(ErrorNumber number, ErrorLocation location);

  int number() const { return static_cast<int>(number_); }
  ErrorNumber errorNumber() const { return number_; }
  std::string_view message() const { return messageOf(number()); }
  ErrorLocation location() const { return location_; }
  const char* what() const noexcept override;

 private:
  ErrorNumber number_;
  ErrorLocation location_;
};

}  // namespace varko
