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

# The demo plays an upgrade from 0.9.0 on every run: its data folder starts
# as that version left it, its packages are built from package-src (never
# checked in), and the packages downloaded on demand lie in a content folder
# reached through file:// urls (which must be absolute, hence the written
# config.json beside the packages).
DEMO := examples/demo
DEMO_CONTENT := $(abspath build/demo-content)
DEMO_DATA := build/demo-data
run: build
	@rm -rf $(DEMO)/Bundles $(DEMO_CONTENT) $(DEMO_DATA)
	@$(BUILD_DIR)/tools/vorn-pack/vorn-pack build $(DEMO)/package-src $(DEMO)/Bundles/Android --content $(DEMO_CONTENT) >/dev/null
	@sed 's|@CONTENT_URL@|file://$(DEMO_CONTENT)/|' $(DEMO)/config.in.json > $(DEMO)/Bundles/Android/config.json
	@cp -R $(DEMO)/installed-0.9.0 $(DEMO_DATA)
	$(BUILD_DIR)/app/vorn run --product $(DEMO) --data $(DEMO_DATA) $(RUN_ARGS)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) --timeout 300

bench: deps
	@cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORN_BUILD_TESTS=OFF -DVORN_BUILD_BENCH=ON >/dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS)
	@for b in $(BENCH_DIR)/bench/bench_*; do [ -x "$$b" ] && { echo "== $$(basename $$b)"; "$$b" || exit 1; }; done

clean:
	rm -rf build
