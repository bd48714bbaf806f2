# Entry points. `make run` and `make test` install what is missing, build and go.
PRESET ?= $(if $(filter true,$(CI)),ci,default)
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test bench fuzz clean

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

bench: build
	bash scripts/run-benchmarks.sh

# Each fuzz target for FUZZ_SECONDS (default 60); FUZZ_TARGETS="a b" picks some,
# FUZZ_JOBS=N runs N side by side.
fuzz: deps
	FUZZ_SECONDS=$(or $(FUZZ_SECONDS),60) FUZZ_TARGETS="$(FUZZ_TARGETS)" FUZZ_JOBS=$(or $(FUZZ_JOBS),1) \
	  bash scripts/run-fuzz.sh

clean:
	rm -rf build build-debug build-fuzz
