#pragma once

#include <string>
#include <string_view>

namespace varko::e2e {

// What the file holds after the program has transformed `content` under a password whose
// character codes (code page 437) are the bytes of `password`.
std::string referenceTransform(std::string_view content, std::string_view password);

}  // namespace varko::e2e
