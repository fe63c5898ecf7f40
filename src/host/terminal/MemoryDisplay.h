#pragma once

#include "seams/Display.h"

namespace varko::host {

// The display of a run with no terminal at all: the screen exists only in the console's memory.
class MemoryDisplay final : public Display {
 public:
  ScreenSize size() const override { return {.columns = 80, .rows = 25}; }
  void show(const Frame&) override {}
  void finish(int, int) override {}
};

}  // namespace varko::host
