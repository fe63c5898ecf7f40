# The README's commands. CMake with Ninja does the building; this file only drives it.
BUILD ?= build
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# `make run` starts the program in this folder; RUN_DIR=/some/folder starts it there.
RUN_DIR ?= .

.PHONY: all run test bench install deps configure clean

all: configure
	cmake --build $(BUILD) --target varko

configure:
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

run: all
	cd "$(RUN_DIR)" && exec "$(CURDIR)/$(BUILD)/varko"

deps:
	@bash scripts/ensure-test-deps

test: deps configure
	cmake --build $(BUILD)
	ctest --test-dir $(BUILD) --output-on-failure -j $$(nproc) --timeout 600

bench: configure
	cmake --build $(BUILD) --target varko_bench
	$(BUILD)/bench/varko_bench

install: all
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD)
