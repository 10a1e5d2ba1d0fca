# The two commands of the README: `make play` and `make test`. Plain `make` builds the game.
PRESET ?= release
TEST_PRESET ?= debug

# Every C++ source of the project, for the formatter and the linter.
SOURCES = $(shell find src tests bench fuzz -name '*.cpp' -o -name '*.h' | sort)

.PHONY: all build play test deps test-deps lint-deps bench web serve deb dist check-dist format format-check tidy install clean

# Debian's emscripten runs its JavaScript optimiser on a Node.js that may not be Debian's own.
export NODE_PATH := /usr/share/nodejs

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

# The page too, so that the browser test plays the page as it stands.
test: test-deps web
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
# database. That database is GCC's, so clang is told to pass over GCC-only warning options.
tidy: lint-deps
	@cmake --preset $(TEST_PRESET) >/dev/null
	@run-clang-tidy -quiet -p build/$(TEST_PRESET) -j$$(nproc) -extra-arg=-Wno-unknown-warning-option \
	  '$(CURDIR)/(src|tests)/' >build/tidy.log 2>&1 \
	  || { grep -E 'error:|warning:' build/tidy.log | sort -u; exit 1; }
	@echo "clang-tidy: no findings"

# The browser page, in build/web/: index.html, zorbellion.js and zorbellion.wasm.
web:
	@scripts/install-deps.sh web
	@cmake --preset web >/dev/null
	@cmake --build --preset web

serve: web
	@echo "Serving the page on http://127.0.0.1:8000/ (Ctrl+C stops)"
	@python3 -m http.server 8000 --bind 127.0.0.1 --directory build/web

# The Debian package, build/dist/zorbellion_VERSION_ARCH.deb, built by Debian's own tools from the
# sources as a release holds them, and checked by lintian.
deb:
	@scripts/make-deb.sh

# Every release file in build/dist/: that package, the source tarball, the browser page as a zip
# and as one file, and their SHA-256 sums.
dist:
	@scripts/make-dist.sh

# The release files as their users meet them (root only, as in CI): installs the package, plays a
# short game with it, removes and purges it; builds the unpacked source tarball with make.
check-dist: test-deps
	@scripts/check-deb.sh
	@scripts/check-source.sh

clean:
	rm -rf build
