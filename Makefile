# The two set-up commands (make run, make test) and the other routines.
# The build folders, one per kind of build; each can be set on the command line,
# relative to this folder or absolute: a recipe names one as $(abspath ...) or
# as it is, never glued to $(CURDIR).
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 60
WEB_BUILD ?= build-web
PORT ?= 0
# Debian's emscripten finds its JavaScript optimizer's acorn (node-acorn) there.
EMSCRIPTEN_ENV = NODE_PATH=/usr/share/nodejs
# The native build's browser tests read the site of $(WEB_BUILD).
NATIVE_CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBIORHYTHM_WEB_SITE=$(abspath $(WEB_BUILD))/site $(CMAKE_FLAGS)

# The sanitizer run: any report fails its test (exit code 86 and the report
# on standard error). Leaks inside the libraries the window calls into are
# suppressed by library in tests/lsan.supp. The window draws with SDL's
# software renderer there: mesa's GL driver unloads itself before the leak
# check, which leaves its leftovers nameless, not suppressible by library.
SANITIZER_ENV = ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:exitcode=86 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:exitcode=86 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
  SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0

.PHONY: run test setup build web serve bench fuzz sanitize deb clean

# setup.sh installs the packages of the target asked for: each target names
# its set, and the targets it depends on (build, setup) inherit the name.
SETUP_FOR = build
run: SETUP_FOR = run
test: SETUP_FOR = test
web: SETUP_FOR = web
serve: SETUP_FOR = web
bench: SETUP_FOR = bench
fuzz: SETUP_FOR = fuzz
deb: SETUP_FOR = deb

setup:
	@bash scripts/setup.sh $(SETUP_FOR)

build: setup
	$(NATIVE_CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS)

# The web page into $(WEB_BUILD)/site. The stroked font table comes from the
# native build's generator: em++ makes WebAssembly, which cannot run here.
# -O3 (Release), not -Os: WebKit runs the title's first drawing in 8 ms
# instead of 19 (12 instead of 27 from the service worker's cache), for 13 KB
# more .wasm (3 KB gzip).
web: setup
	$(NATIVE_CONFIGURE)
	cmake --build $(BUILD) --target stroke_table -j $(JOBS)
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DBIORHYTHM_TESTS=OFF \
	  -DBIORHYTHM_STROKE_TABLE=$(abspath $(BUILD))/generated/stroke_table.cpp
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# The site on 127.0.0.1, on a free port (or PORT=8000); the address is printed.
serve: web
	node tools/serve_site.mjs $(WEB_BUILD)/site $(PORT)

# The window program alone: the tests and the other executables are left to
# make build and make test.
run: setup
	$(NATIVE_CONFIGURE)
	cmake --build $(BUILD) --target biorhythm -j $(JOBS)
	$(abspath $(BUILD))/biorhythm

test: build web
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory sanitize

sanitize: SETUP_FOR = test
sanitize: setup
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DBIORHYTHM_SANITIZE=ON -DBIORHYTHM_WEB_TESTS=OFF
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	$(SANITIZER_ENV) ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

bench: setup web
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DBIORHYTHM_BENCH=ON -DBIORHYTHM_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	WEB_SITE=$(WEB_BUILD)/site bash bench/run.sh $(BENCH_BUILD)

# The fuzz targets (clang, libFuzzer), each run for FUZZ_SECONDS.
fuzz: setup
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBIORHYTHM_FUZZ=ON -DBIORHYTHM_TESTS=OFF
	cmake --build $(FUZZ_BUILD) --target fuzz_console fuzz_program -j $(JOBS)
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The Debian package biorhythm_<version>_amd64.deb, in the build folder.
deb: build
	cd $(BUILD) && cpack -G DEB
	@ls $(BUILD)/biorhythm_*.deb

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
