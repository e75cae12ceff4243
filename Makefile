# Thin wrapper over CMake. `make run` builds and starts the game; `make test` checks the format
# and the include directions, builds and runs every test, once plainly and once under
# AddressSanitizer and UBSan, the tests that start threads under ThreadSanitizer, then each fuzz
# target for a few seconds, then builds the browser version and tests it in headless Chromium.
# `make fuzz FUZZ_SECONDS=600` fuzzes each target that long. `make web` builds the browser
# version; what ships is build-web/dist/, which `make web-serve` serves on 127.0.0.1 as a
# static host would (precompressed files, cache headers).
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
WEB_BUILD ?= build-web
# The native side of the browser's busiest-frame figures, at the browser build's optimisation
# level (Release, -O3), in a folder of its own.
BENCH_O3_BUILD ?= build-bench-o3
WEB_PORT ?= 8080
# `make fuzz` runs each fuzz target this long; `make test` runs each FUZZ_SMOKE_SECONDS.
FUZZ_SECONDS ?= 60
FUZZ_SMOKE_SECONDS ?= 4
FUZZ_CXX ?= $(shell command -v clang++-14 || command -v clang++)
JOBS ?= $(shell nproc)
# The generator (Ninja) and ccache are chosen by this script when a folder is configured, after
# `deps` installed them; a configured folder keeps its generator.
CONFIGURE := bash scripts/cmake-configure.sh
# The test binaries that start threads (the leaderboard store's worker, the online service's
# sender, the server's store pool): the ThreadSanitizer lane.
TSAN_TESTS ?= test_services test_flow test_ui test_online test_server
# The sanitizer lanes build at -O1: their tests run about twice as fast as at -O0, and the
# reports keep their lines.
SAN_OPT := -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g"
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: all deps build run check test test-plain test-asan test-tsan fuzz fuzz-build fuzz-smoke \
	bench package format clean web web-deps web-serve test-web bench-web

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/CMakeCache.txt: | deps
	$(CONFIGURE) $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/orrivale $(ARGS)

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	$(CONFIGURE) $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug $(SAN_OPT) -DORRIVALE_SANITIZE=ON -DORRIVALE_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# Only the TSAN_TESTS binaries are built; -R '\.' runs their cases (Suite.Name) and leaves out
# the placeholders of the binaries not built here and the tests that are not cases of a binary.
test-tsan: deps
	$(CONFIGURE) $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=Debug $(SAN_OPT) -DORRIVALE_TSAN=ON -DORRIVALE_BENCH=OFF
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(TSAN_TESTS)
	cd $(TSAN_BUILD) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	  ctest -R '\.' --output-on-failure -j $(JOBS)

# The fuzz targets: clang's libFuzzer with AddressSanitizer and UBSan, in their own folder.
fuzz-build: deps
	$(CONFIGURE) $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=Fuzz \
		-DCMAKE_CXX_FLAGS_FUZZ="-O1 -gline-tables-only" \
		-DCMAKE_CXX_COMPILER=$(FUZZ_CXX) -DORRIVALE_FUZZ=ON -DORRIVALE_TESTS=OFF -DORRIVALE_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all

fuzz: fuzz-build
	bash scripts/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# A few seconds per target on its seed corpus, so the targets keep building and running.
fuzz-smoke: fuzz-build
	bash scripts/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_SMOKE_SECONDS)

# The gates that need no build: the house format and the direction of every include.
check: deps
	bash scripts/check-format.sh
	python3 scripts/check-layers.py

test: check
	$(MAKE) test-plain test-asan test-tsan fuzz-smoke
	$(MAKE) test-web

# The browser build: Debian's emscripten, and the C libraries built from Debian's sources once
# into $(WEB_BUILD)/deps/prefix (rebuilt when that prefix is missing or incomplete).
web-deps:
	@bash scripts/install-deps.sh web
	@JOBS=$(JOBS) bash scripts/web-deps.sh $(WEB_BUILD)/deps

$(WEB_BUILD)/CMakeCache.txt: | web-deps
	NODE_PATH=/usr/share/nodejs $(CONFIGURE) --emcmake $(WEB_BUILD) \
	  -DCMAKE_BUILD_TYPE=Release -DORRIVALE_TESTS=OFF -DORRIVALE_BENCH=OFF

web: web-deps $(WEB_BUILD)/CMakeCache.txt
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)

web-serve: web
	python3 scripts/serve-dist.py $(WEB_BUILD)/dist $(WEB_PORT)

# Browser tests: headless Chromium (Debian's) driven over the DevTools protocol.
test-web: web build
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	ORRIVALE_SERVER=$(BUILD)/orrivale-server node tests/web/run.mjs $(WEB_BUILD)
	node tests/web/replays.mjs $(WEB_BUILD) $(BUILD)

$(BENCH_O3_BUILD)/CMakeCache.txt: | deps
	$(CONFIGURE) $(BENCH_O3_BUILD) -DCMAKE_BUILD_TYPE=Release -DORRIVALE_TESTS=OFF

bench-web: web $(BENCH_O3_BUILD)/CMakeCache.txt
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS) --target bench_effects
	cmake --build $(BENCH_O3_BUILD) -j $(JOBS) --target bench_effects
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	node tests/web/bench.mjs $(WEB_BUILD) $(BENCH_O3_BUILD)

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done
	@bash bench/idle_cpu.sh $(BUILD)/orrivale-dev

# The Debian package (menu entry, icons, metadata, manual page) in $(BUILD)/.
package: build
	cd $(BUILD) && cpack -G DEB

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
