#include "errors/RunError.h"

namespace varko {

ErrorLocation ErrorLocation::of(const std::source_location& where) {
  return at(where.file_name(), where.line(), where.column());
}

ErrorLocation ErrorLocation::at(std::string_view path, std::uint32_t line, std::uint32_t column) {
  // The segment stands for the source file, by its name alone so that the value does not
  // depend on where the program was built; the offset for the place in it.
  const std::string_view file = path.substr(path.find_last_of('/') + 1);
  std::uint32_t hash = 2166136261u;
  for (const char c : file) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  const auto segment = static_cast<std::uint16_t>(hash ^ (hash >> 16));
  const auto offset = static_cast<std::uint16_t>(line * 64 + column % 64);
  return {segment, offset};
}

RunError::RunError(ErrorNumber number, std::source_location where)
    : RunError(number, ErrorLocation::of(where)) {}

RunError::RunError(ErrorNumber number, ErrorLocation location)
    : number_(number), location_(location) {}

const char* RunError::what() const noexcept {
  return message().data();
}

}  // namespace varko
