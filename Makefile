# Front door to the CMake build. `make run` and `make test` do all set-up on a fresh Debian machine.
BUILD       ?= build
BUILD_TYPE  ?= RelWithDebInfo
JOBS        ?= $(shell nproc)
CTEST_ARGS  ?=

FUZZ_BUILD     ?= build-fuzz
FUZZ_SECONDS   ?= 60
FUZZ_TARGETS   ?=
SANITIZE_BUILD ?= build-sanitize

.PHONY: all deps configure build run test package bench fuzz sanitize clean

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

# The Debian package qarvel_<version>_<arch>.deb, in the build folder.
package: build
	@cd $(BUILD) && cpack -G DEB
	@ls -1 $(BUILD)/qarvel_*.deb

bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target qarvel-bench
	./$(BUILD)/qarvel-bench --benchmark_counters_tabular=true $(BENCH_ARGS)

# libFuzzer targets (clang, ASan, UBSan) for every reader of outside input, each run for
# FUZZ_SECONDS (the fast readers to a million inputs, within ten times that); FUZZ_TARGETS="drivercsv
# rew" picks some. Only the libraries they need are built.
fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DQARVEL_FUZZ=ON -DQARVEL_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all
	@./fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer (g++); any
# report fails its test.
sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=g++ -DQARVEL_SANITIZE=ON -DQARVEL_BENCH=OFF >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/cmake/lsan.supp \
	  ctest --output-on-failure -j $(JOBS) $(CTEST_ARGS)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(SANITIZE_BUILD)
