# The two commands of the README: `make play` and `make test`. Plain `make` builds the game.
PRESET ?= release
TEST_PRESET ?= debug

# Every C++ source of the project, for the formatter and the linter.
SOURCES = $(shell find src tests bench fuzz -name '*.cpp' -o -name '*.h' | sort)

.PHONY: all build play test deps test-deps lint-deps bench web windows serve deb dist check-dist format format-check tidy install clean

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

# The page and the Windows program too, so that their tests play them as they stand. A test that
# fails runs once more: some play the real program against a browser, a sound server or Wine in
# real time, where a busy machine can miss a deadline; a fault that shows twice fails the run,
# and the log keeps the first failure either way.
test: test-deps web windows
	@cmake --preset $(TEST_PRESET) >/dev/null
	@cmake --build --preset $(TEST_PRESET)
	@ctest --preset $(TEST_PRESET) -j$$(nproc) --repeat until-pass:2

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
# database, and over the Windows side's from the mingw build's. Those databases are GCC's, so clang
# is told to pass over GCC-only warning options; for Windows also which target it reads the code
# for, and where the cross compiler's C++ library is (clang does not find it beside a GCC whose
# version folder is named 12-posix).
tidy: lint-deps
	@scripts/install-deps.sh windows
	@cmake --preset $(TEST_PRESET) >/dev/null
	@cmake --preset mingw >/dev/null
	@run-clang-tidy -quiet -p build/$(TEST_PRESET) -j$$(nproc) -extra-arg=-Wno-unknown-warning-option \
	  '$(CURDIR)/(src|tests)/' >build/tidy.log 2>&1 \
	  || { grep -E 'error:|warning:' build/tidy.log | sort -u; exit 1; }
	@cxx_library=$$(echo | x86_64-w64-mingw32-g++-posix -E -v -x c++ - 2>&1 \
	  | sed -n 's|^ \(/.*/include/c++.*\)$$|-extra-arg=-isystem\1|p'); \
	run-clang-tidy -quiet -p build/windows -j$$(nproc) -extra-arg=-Wno-unknown-warning-option \
	  -extra-arg=--target=x86_64-w64-mingw32 $$cxx_library '$(CURDIR)/(src|tests)/windows/' \
	  >build/tidy-windows.log 2>&1 \
	  || { grep -E 'error:|warning:' build/tidy-windows.log | sort -u; exit 1; }
	@echo "clang-tidy: no findings"

# The browser page, in build/web/: index.html, zorbellion.js and zorbellion.wasm.
web:
	@scripts/install-deps.sh web
	@cmake --preset web >/dev/null
	@cmake --build --preset web

# The Windows program: build/windows/zorbellion.exe, statically linked, and
# build/windows/zorbellion-windows.zip, with Debian's mingw-w64.
windows:
	@scripts/install-deps.sh windows
	@cmake --preset mingw >/dev/null
	@cmake --build --preset mingw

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
