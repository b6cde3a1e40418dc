# Front door to the CMake build. `make run` and `make test` do all set-up on a fresh Debian machine.
BUILD       ?= build
BUILD_TYPE  ?= RelWithDebInfo
JOBS        ?= $(shell nproc)
CTEST_ARGS  ?=

.PHONY: all deps configure build run test bench clean

all: build

deps:
	@./scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null

configure: deps $(BUILD)/build.ninja

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found. Start Qarvel under a virtual X server instead:"; \
	  echo "  xvfb-run -a -s '-screen 0 1600x1000x24' ./$(BUILD)/qarvel"; \
	  exit 1; \
	fi
	./$(BUILD)/qarvel

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) $(CTEST_ARGS)

bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target qarvel-bench
	./$(BUILD)/qarvel-bench --benchmark_counters_tabular=true $(BENCH_ARGS)

clean:
	rm -rf $(BUILD)
