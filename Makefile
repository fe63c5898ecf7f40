# The README's commands. CMake with Ninja does the building; this file only drives it.
BUILD ?= build
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# `make run` starts the program in a demo folder of the build tree, which holds a sample
# NOTES.TXT; RUN_DIR=/some/folder starts it there instead.
RUN_DIR ?=
DEMO_DIR = $(BUILD)/demo

# dd's conv= flags for the bench's file on the temporary folder's file system: the program syncs
# a disk file before it closes it, so dd does too.
BENCH_DISK_DD_CONV ?= notrunc,fdatasync

# `make fuzz` runs every fuzz target this many seconds (all at once).
FUZZ_SECONDS ?= 300

# `make install` puts the program and its manual page under this prefix; DESTDIR=/some/root
# stages them there instead, as packaging does.
PREFIX ?= /usr/local

.PHONY: all run test bench fuzz install package configure clean

all: configure
	cmake --build $(BUILD) --target varko

# Configured anew each time (quick when nothing changed), so that packages installed since the
# last time are found.
configure:
	@bash scripts/ensure-packages build
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

run: all
	@if [ -z "$(RUN_DIR)" ]; then bash scripts/prepare-demo "$(DEMO_DIR)"; fi
	@cd "$(or $(RUN_DIR),$(DEMO_DIR))" && exec "$(abspath $(BUILD))/varko"

test:
	@bash scripts/ensure-packages test
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD)
	bash scripts/check-layers
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $$(nproc) --timeout 600
	bash scripts/run-fuzz --seconds 10 --runs 1000000 --seed 1

bench: configure
	cmake --build $(BUILD) --target varko_bench varko_findkey_bench varko_process_bench
	$(BUILD)/bench/varko_bench
	$(BUILD)/bench/varko_findkey_bench
	$(BUILD)/bench/varko_process_bench --disk-dd-conv $(BENCH_DISK_DD_CONV)

fuzz:
	@bash scripts/ensure-packages test
	bash scripts/run-fuzz --seconds $(FUZZ_SECONDS)

install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

# A Debian package of the same two files, in $(BUILD).
package: all
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD)
