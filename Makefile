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

# `make install` puts the program, its manual page and its shell completions under this prefix;
# DESTDIR=/some/root stages them there instead, as packaging does.
PREFIX ?= /usr/local

# `make test` runs this many tests at once.
JOBS ?= $(shell nproc)

.PHONY: all help run test bench fuzz install package configure clean

all: configure
	cmake --build $(BUILD) --target varko

help:
	@echo 'Targets:'
	@printf '  %-9s %s\n' \
	  all 'build $(BUILD)/varko (the default)' \
	  run 'build it and start the dialogue in $(DEMO_DIR), beside a sample NOTES.TXT' \
	  test 'build everything and run every test, then a short fuzz run' \
	  bench 'the benchmarks: the transform against dd, the key search' \
	  fuzz 'every fuzz target for FUZZ_SECONDS' \
	  install 'the program, manual page, changelog, copyright and completions under PREFIX' \
	  package 'a Debian package in $(BUILD)' \
	  clean 'remove $(BUILD)'
	@echo 'Settings (make TARGET NAME=value), with their values now:'
	@printf '  %-22s %s\n' \
	  'BUILD=$(BUILD)' 'the build folder' \
	  'CMAKE_FLAGS=...' 'how CMake configures it: $(CMAKE_FLAGS)' \
	  'JOBS=$(JOBS)' 'tests that make test runs at once (default: every core)' \
	  'RUN_DIR=$(RUN_DIR)' 'where make run starts the program (default: the demo folder)' \
	  'PREFIX=$(PREFIX)' 'where make install puts the files' \
	  'DESTDIR=$(DESTDIR)' 'a folder to stage make install in, as packaging does' \
	  'FUZZ_SECONDS=$(FUZZ_SECONDS)' 'how long make fuzz runs' \
	  'BENCH_DISK_DD_CONV=$(BENCH_DISK_DD_CONV)' "dd's conv= for the disk in make bench"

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
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS) --timeout 600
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

# A Debian package of the same files, in $(BUILD).
package: all
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD)
