# Thin wrapper over CMake. `make run` builds and starts the game; `make test` builds and
# runs every test, once plainly and once under AddressSanitizer and UBSan, then builds the
# browser version and tests it in headless Chromium. `make web` builds the browser version
# into build-web/, `make web-serve` serves it on 127.0.0.1.
BUILD ?= build
ASAN_BUILD ?= build-asan
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
JOBS ?= $(shell nproc)
GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
# ccache, when present, lets several checkouts of the tree share compiled objects.
LAUNCHER := $(shell command -v ccache >/dev/null 2>&1 && echo "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache")
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: all deps build run test test-plain test-asan bench package format clean web web-deps \
	web-serve test-web bench-web

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) $(GEN) $(LAUNCHER) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/orrivale $(ARGS)

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) $(GEN) $(LAUNCHER) -DCMAKE_BUILD_TYPE=Debug -DORRIVALE_SANITIZE=ON -DORRIVALE_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

test: test-plain test-asan
	$(MAKE) test-web

# The browser build: Debian's emscripten, and the C libraries built from Debian's sources once
# into $(WEB_BUILD)/deps/prefix (rebuilt when that prefix is missing or incomplete).
web-deps:
	@bash scripts/install-deps.sh web
	@JOBS=$(JOBS) bash scripts/web-deps.sh $(WEB_BUILD)/deps

$(WEB_BUILD)/CMakeCache.txt: | web-deps
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -G Ninja $(LAUNCHER) \
	  -DCMAKE_BUILD_TYPE=Release -DORRIVALE_TESTS=OFF -DORRIVALE_BENCH=OFF

web: web-deps $(WEB_BUILD)/CMakeCache.txt
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)

web-serve: web
	@echo "Orrivale: http://127.0.0.1:$(WEB_PORT)/"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)

# Browser tests: headless Chromium (Debian's) driven over the DevTools protocol.
test-web: web
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	node tests/web/run.mjs $(WEB_BUILD)

bench-web: web build
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS) --target bench_effects
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	node tests/web/bench.mjs $(WEB_BUILD) $(BUILD)

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

# The Debian package (menu entry, icons, metadata, manual page) in $(BUILD)/.
package: build
	cd $(BUILD) && cpack -G DEB

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD)
