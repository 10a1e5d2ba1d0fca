# The two commands of the README: `make play` and `make test`. Plain `make` builds the game.
PRESET ?= release
TEST_PRESET ?= debug

# Every C++ source of the project, for the formatter and the linter.
SOURCES = $(shell find src tests bench fuzz -name '*.cpp' -o -name '*.h' | sort)

.PHONY: all build play test deps test-deps lint-deps bench format format-check tidy install clean

all: build

deps:
	@scripts/install-deps.sh play

test-deps:
	@scripts/install-deps.sh test

lint-deps:
	@scripts/install-deps.sh lint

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

format: lint-deps
	@clang-format -i $(SOURCES)

format-check: lint-deps
	@clang-format --dry-run -Werror $(SOURCES)

# The checks of .clang-tidy over every source of src/ and tests/, from the debug build's compile
# database.
tidy: lint-deps
	@cmake --preset $(TEST_PRESET) >/dev/null
	@run-clang-tidy -quiet -p build/$(TEST_PRESET) -j$$(nproc) '$(CURDIR)/(src|tests)/' >build/tidy.log 2>&1 \
	  || { grep -E 'error:|warning:' build/tidy.log | sort -u; exit 1; }
	@echo "clang-tidy: no findings"

clean:
	rm -rf build
