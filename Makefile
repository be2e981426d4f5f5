# Entry points: `make run` starts vorn on the demo product, `make test` runs
# every test. SAN=address (ASan+UBSan) or SAN=thread builds in its own folder.
SAN ?=
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
BUILD_DIR := build/$(if $(SAN),$(SAN),default)
BENCH_DIR := build/bench
CMAKE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DVORN_SAN=$(SAN)
RUN_ARGS ?=

.PHONY: all deps configure build run test bench clean

all: build

deps:
	@scripts/install-deps

$(BUILD_DIR)/build.ninja: | deps
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) >/dev/null

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The demo's packages are built from examples/demo/package-src, never checked in.
run: build
	@$(BUILD_DIR)/tools/vorn-pack/vorn-pack build examples/demo/package-src examples/demo/Bundles/Android >/dev/null
	$(BUILD_DIR)/app/vorn run --product examples/demo --data build/demo-data $(RUN_ARGS)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) --timeout 300

bench: deps
	@cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORN_BUILD_TESTS=OFF -DVORN_BUILD_BENCH=ON >/dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS)
	@for b in $(BENCH_DIR)/bench/bench_*; do [ -x "$$b" ] && { echo "== $$(basename $$b)"; "$$b" || exit 1; }; done

clean:
	rm -rf build
