#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace varko {

// Whether bytes read as a text of the time, whatever its shape: prose in the languages of the
// time, capitals (batch and configuration files), program listings, tables of numbers, base64
// and uuencode, banners and box drawing, manual pages with overstrike; in any DOS code page
// (the Cyrillic 866 and the Greek 737 among them), with lines ended by CR LF or LF.
//
// The bytes are judged in windows of textWindowSize bytes, each by the shape it fits best, so
// that a non-text header before the text, and ^Z or NUL padding after it, are passed over: the
// windows that read as text make the score.
struct TextJudgement {
  // How much more likely the windows that read as text are as text than as random bytes, in
  // bits (a log-likelihood ratio); 0 when none does.
  double score = 0.0;
  // The bytes of those windows.
  std::size_t textBytes = 0;
  // The score clears a bar that random bytes do not reach, not even the best of all 65026
  // keys tried on them.
  bool readsAsText = false;
};

inline constexpr std::size_t textWindowSize = 64;

TextJudgement judgeText(std::span<const std::uint8_t> bytes);
// The judgement of `bytes` xor `key`, byte by byte; `key` is at least as long as `bytes`.
TextJudgement judgeText(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> key);

}  // namespace varko
