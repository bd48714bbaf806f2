# Entry points. `make run` and `make test` install what is missing, build and go.
PRESET ?= $(if $(filter true,$(CI)),ci,default)
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test bench clean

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

clean:
	rm -rf build build-debug
