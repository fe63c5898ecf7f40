#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "host/terminal/CharacterSet.h"
#include "seams/KeyPress.h"

namespace varko::host {

// Turns the bytes a terminal sends (xterm-style escape sequences, Alt as an Esc prefix, and the
// characters of its character set) into the key presses a PC keyboard reports for the same keys.
// A pure state machine: the reader feeds it bytes and tells it when the lone-Esc timeout has
// passed, so no clock or file descriptor is inside. Keys the PC has no code for give no key press
// at all; a character that code page 437 lacks, and bytes that make no character, give the
// refused key scan::ForeignCharacter, so that nothing typed goes missing without a sound.
class KeyDecoder {
 public:
  explicit KeyDecoder(CharacterSet characters);

  void feed(std::uint8_t byte);
  // No byte came within the timeout: an Esc or an escape sequence that waits is taken as
  // complete (a lone Esc is Esc). A character's first bytes wait on: the rest of it follows.
  void timePassed();

  // Whether an Esc or an unfinished escape sequence waits for the timeout.
  bool awaitsTimeout() const;
  // Whether an Esc waits for the timeout; it becomes a key whatever follows.
  bool escapePending() const { return state_ == State::Escape; }

  bool hasKey() const { return keyCount_ > 0; }
  std::optional<KeyPress> next();
  // Forgets the queued keys and any unfinished sequence (typed-ahead keys thrown away).
  void discard();

  // Keys decoded and not yet taken beyond this many are dropped, as a full keyboard buffer drops
  // them. The keyboard reads only into an empty queue, and a byte gives at most one key.
  static constexpr std::size_t keyRoom = 1024;

 private:
  enum class State { Ground, Escape, Sequence, LinuxFunction, Utf8 };
  static constexpr std::size_t maxParameterBytes = 16;

  void ground(std::uint8_t byte);
  void escape(std::uint8_t byte);
  void sequence(std::uint8_t byte);
  void linuxFunction(std::uint8_t byte);
  void utf8(std::uint8_t byte);

  void startSequence(bool ss3);
  void finishSequence(std::uint8_t finalByte);
  void abandonSequence();
  void startUtf8(std::uint8_t lead, bool alt);
  void emitCharacter(char32_t character);
  void emit(KeyPress key);
  void emitScan(std::uint8_t scanCode);

  CharacterSet characters_;
  State state_ = State::Ground;
  // The queue, a ring in the decoder itself: a key taken or discarded leaves no copy behind (it
  // may be a character of a password), and no storage is ever given up with keys in it.
  std::array<KeyPress, keyRoom> keys_{};
  std::size_t firstKey_ = 0;
  std::size_t keyCount_ = 0;

  // The escape sequence being read: SS3 (Esc O) or CSI (Esc [), and its parameter bytes.
  bool ss3_ = false;
  std::array<char, maxParameterBytes> parameters_{};
  std::size_t parameterLength_ = 0;
  bool overlong_ = false;

  // The UTF-8 character being read.
  char32_t codePoint_ = 0;
  int continuationsLeft_ = 0;
  std::uint8_t nextLowest_ = 0x80;
  std::uint8_t nextHighest_ = 0xBF;
  bool altCharacter_ = false;
};

}  // namespace varko::host
