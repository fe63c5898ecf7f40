#pragma once

#include <cstddef>
#include <string>

namespace varko {

// Overwrites bytes that held a secret, in a way the optimiser may not drop.
inline void wipeBytes(void* data, std::size_t size) {
  volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) p[i] = 0;
}

inline void wipeText(std::string& text) {
  wipeBytes(text.data(), text.size());
  text.clear();
}

}  // namespace varko
