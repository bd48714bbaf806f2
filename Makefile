# Entry points. `make run` and `make test` install what is missing, build and go.
PRESET ?= $(if $(filter true,$(CI)),ci,default)
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test bench balance clean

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

# Plays SEEDS seeds with the expert and the casual bot and prints the per-level table.
SEEDS ?= 50
MINUTES ?= 10
balance: build
	python3 scripts/balance.py --seeds $(SEEDS) --minutes $(MINUTES) --jobs 6

clean:
	rm -rf build build-debug
