#include "errors/RunError.h"

namespace varko {

ErrorLocation ErrorLocation::of(const std::source_location& where) {
  // The segment stands for the source file, the offset for the place in it.
  std::uint32_t hash = 2166136261u;
  for (const char* c = where.file_name(); *c != '\0'; ++c) {
    hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
  }
  const auto segment = static_cast<std::uint16_t>(hash ^ (hash >> 16));
  const auto offset = static_cast<std::uint16_t>(where.line() * 64 + where.column() % 64);
  return {segment, offset};
}

RunError::RunError(int number, std::source_location where)
    : RunError(number, ErrorLocation::of(where)) {}

RunError::RunError(int number, ErrorLocation location) : number_(number), location_(location) {}

const char* RunError::what() const noexcept {
  return message().data();
}

}  // namespace varko
