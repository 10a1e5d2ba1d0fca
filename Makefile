# The two commands of the README: `make play` and `make test`. Plain `make` builds the game.
PRESET ?= release
TEST_PRESET ?= debug

.PHONY: all build play test deps test-deps bench web serve install clean

# Debian's emscripten runs its JavaScript optimiser on a Node.js that may not be Debian's own.
export NODE_PATH := /usr/share/nodejs

all: build

deps:
	@scripts/install-deps.sh play

test-deps:
	@scripts/install-deps.sh test

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET)

play: build
	@build/$(PRESET)/src/zorbellion

test: test-deps
	@cmake --preset $(TEST_PRESET) >/dev/null
	@cmake --build --preset $(TEST_PRESET)
	@ctest --preset $(TEST_PRESET) -j$$(nproc)

bench:
	@scripts/install-deps.sh bench
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench
	@bench/run-all.sh build/bench

# The browser page, in build/web/: index.html, zorbellion.js and zorbellion.wasm.
web:
	@scripts/install-deps.sh web
	@cmake --preset web >/dev/null
	@cmake --build --preset web

serve: web
	@echo "Serving the page on http://127.0.0.1:8000/ (Ctrl+C stops)"
	@python3 -m http.server 8000 --bind 127.0.0.1 --directory build/web

clean:
	rm -rf build
