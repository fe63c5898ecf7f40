#pragma once

#include <cstdint>
#include <span>

namespace varko {

// How much more likely a run of bytes is as a text of code page 437 (English or German, lines
// ended by CR LF or LF) than as random bytes: the log-likelihood ratio of a letter-frequency
// model against uniform bytes. Text scores about 3 bits per byte, random bytes about -4.5.
//
// Scores are whole units of 1/64 bit, so that sums are exact and cheap.
inline constexpr int textScoreUnitsPerBit = 64;

std::int64_t textScoreOf(std::span<const std::uint8_t> bytes);
// The score of `bytes` xor `key`, byte by byte; `key` is at least as long as `bytes`.
std::int64_t textScoreOf(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> key);

}  // namespace varko
