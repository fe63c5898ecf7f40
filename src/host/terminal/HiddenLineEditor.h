#pragma once

#include "base/SecretLine.h"

namespace varko::host {

// The keys that edit a line typed unseen, as the terminal's settings name them; 0 is no key.
struct LineEditingKeys {
  char erase = 0;       // the character before the end (also ^H and DEL, whatever is set)
  char kill = 0;        // the whole line
  char wordErase = 0;   // the word before the end, with the blanks after it
  char endOfInput = 0;  // on an empty line: no line at all
  bool utf8 = false;    // a character may be several bytes, erased together
};

// A line typed with echo off and edited here rather than by the terminal, so that what is typed
// stays in this process, where a suspend cannot hand it to the shell. Carriage return and line
// feed end it; every other byte is entered as it is.
class HiddenLineEditor {
 public:
  enum class State { Typing, Line, NoLine, TooLong };

  HiddenLineEditor(SecretLine& line, LineEditingKeys keys);

  // What the line is once `byte` is taken; a line that is no longer Typing takes nothing more.
  State take(char byte);
  State state() const { return state_; }

 private:
  void eraseCharacter();
  void eraseWord();
  // Wipes the line's bytes from `size` on.
  void cutTo(std::size_t size);

  SecretLine& line_;
  LineEditingKeys keys_;
  State state_ = State::Typing;
};

}  // namespace varko::host
