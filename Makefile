# Entry points. `make run` and `make test` install what is missing, build and go.
PRESET ?= $(if $(filter true,$(CI)),ci,default)
JOBS ?= $(shell nproc)

PREFIX ?= /usr/local

.PHONY: deps configure build run test bench install soak killtest fuzz balance sounds clean tsan

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	./build/pogovale $(ARGS)

test: build
	ctest --test-dir build --output-on-failure -j $(JOBS) --timeout 300

# Installs the game under PREFIX (bin/, share/pogovale, the menu entry and icons);
# DESTDIR=... stages it for a package.
install: build
	cmake --install build --prefix $(PREFIX)

bench: build
	bash scripts/run-benchmarks.sh

# 10,000 bot runs under the sanitizer build (SOAK_RUNS=... for fewer); see scripts/soak.sh.
soak: deps
	bash scripts/soak.sh

# Save file kill test: a saving child is SIGKILLed 1,000 times; every load must give a
# complete record (KILLS=N for another count).
killtest: build
	nice -n 19 ./build/tests/save_killtest --kills $(or $(KILLS),1000)

# The thread tests (ctest label `tsan`: the ads queue, the ads network layer) built and run
# under ThreadSanitizer in build-tsan/; only their binaries are built. A reported race
# fails the run.
TSAN_JOBS ?= 4
tsan: deps
	cmake --preset tsan
	nice -n 19 cmake --build --preset tsan -j $(TSAN_JOBS) --target pogo_tsan_tests
	TSAN_OPTIONS="halt_on_error=1 exitcode=66 suppressions=$(CURDIR)/scripts/tsan.supp $(TSAN_OPTIONS)" nice -n 19 \
	  ctest --test-dir build-tsan -L tsan --output-on-failure -j $(TSAN_JOBS) --timeout 300

# Each fuzz target for FUZZ_SECONDS (default 60); FUZZ_TARGETS="a b" picks some,
# FUZZ_JOBS=N runs N side by side.
fuzz: deps
	FUZZ_SECONDS=$(or $(FUZZ_SECONDS),60) FUZZ_TARGETS="$(FUZZ_TARGETS)" FUZZ_JOBS=$(or $(FUZZ_JOBS),1) \
	  bash scripts/run-fuzz.sh

# Plays SEEDS seeds with the expert and the casual bot and prints the per-level table.
SEEDS ?= 50
MINUTES ?= 10
balance: build
	python3 scripts/balance.py --seeds $(SEEDS) --minutes $(MINUTES) --jobs 6

clean:
	rm -rf build build-debug build-tsan build-fuzz

# Every synthesised clip and music loop as WAV files in build/sounds, with a level table;
# scripts/measure-sounds.sh then checks them with sox when it is installed.
sounds: build
	./build/tools/render_sounds build/sounds
	bash scripts/measure-sounds.sh build/sounds
