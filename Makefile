# The two commands of the README: `make play` and `make test`. Plain `make` builds the game.
PRESET ?= release
TEST_PRESET ?= debug

.PHONY: all build play test deps test-deps bench install clean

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

clean:
	rm -rf build
