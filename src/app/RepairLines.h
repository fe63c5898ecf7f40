#pragma once

#include <span>
#include <string>

#include "cipher/TransformStates.h"

namespace varko {

// What a repair says of a file, after its name, from the states of its bytes under the key.

// The states of a file's bytes in order, the first few named: "bytes 0 to 99 decrypted, 100 to
// 199 still encrypted".
std::string statesText(std::span<const StateRange> states);

// A file with parts still encrypted, once they are decrypted.
std::string repairedText(std::span<const StateRange> states, int keyNumber);
// A file that reads as text throughout.
std::string nothingToRepairText(int keyNumber);
// A file with bytes that read as text neither way: it is left as it is.
std::string undecidedText(std::span<const StateRange> states, int keyNumber);

}  // namespace varko
