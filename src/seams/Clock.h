#pragma once

namespace varko {

// A clock of elapsed time that never jumps back.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double now() = 0;  // seconds since some fixed moment
  // Returns once now() >= moment.
  virtual void waitUntil(double moment) = 0;
};

}  // namespace varko
