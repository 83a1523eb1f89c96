# Quick start: `make run` (window) and `make test`; `make web` builds the
# browser page and `make web-serve` serves it. All install missing Debian
# packages first (needs root or sudo).
BUILD ?= build
BUILD_ASAN ?= build-asan
BUILD_TSAN ?= build-tsan
BUILD_FUZZ ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
DEMO_DIR ?= $(CURDIR)/demo-out
BUILD_WEB ?= build-web
# The browser build's libraries, built once from Debian's source packages.
WEB_LIBS ?= $(CURDIR)/build-web-libs
WEB_PORT ?= 8080

.PHONY: all deps build run test test-asan test-tsan fuzz demo bench assets content install deb clean web web-serve test-web bench-web

all: build

# The build makes the sample content pack when it is missing, so the content
# tool's packages come along.
deps:
	@WITH_CONTENT=1 ./scripts/install-deps.sh

$(BUILD)/Makefile: CMakeLists.txt
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@./scripts/run.sh $(BUILD)/voicedphotos $(ARGS)

# CTest starts the tests it knows to be slow first, beside the rest; a fresh
# build dir gets the figures of tests/ctest-costs.txt (CTest keeps them up to
# date afterwards), so the slowest do not run alone at the end.
seed_costs = mkdir -p $(1)/Testing/Temporary && \
	{ [ -s $(1)/Testing/Temporary/CTestCostData.txt ] || cp tests/ctest-costs.txt $(1)/Testing/Temporary/CTestCostData.txt; }

test: build
	$(call seed_costs,$(BUILD))
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, in its
# own build dir; any report fails the test that caused it. The sanitizer
# builds compile their sources in batches (VP_UNITY, half the compile time).
test-asan: deps
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DVP_SANITIZE=ON -DVP_BENCH=OFF -DVP_UNITY=ON \
	  -DVP_CONTENT_REUSE=$(CURDIR)/$(BUILD)/bucket
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	$(call seed_costs,$(BUILD_ASAN))
	cd $(BUILD_ASAN) && \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1:strict_init_order=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# The whole suite under ThreadSanitizer, in its own build dir; every report
# fails the test that caused it. scripts/tsan.supp holds only known reports
# from inside third-party libraries, each with its reason.
test-tsan: deps
	cmake -S . -B $(BUILD_TSAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVP_TSAN=ON -DVP_BENCH=OFF -DVP_UNITY=ON \
	  -DVP_CONTENT_REUSE=$(CURDIR)/$(BUILD)/bucket
	cmake --build $(BUILD_TSAN) -j $(JOBS)
	$(call seed_costs,$(BUILD_TSAN))
	cd $(BUILD_TSAN) && \
	  TSAN_OPTIONS=halt_on_error=1:abort_on_error=0:exitcode=66:second_deadlock_stack=1:suppressions=$(CURDIR)/scripts/tsan.supp \
	  ctest --output-on-failure -j $(JOBS)

# libFuzzer targets (fuzz/), built with clang; each runs FUZZ_SECONDS, JOBS
# of them at a time.
fuzz: deps
	CXX=clang++-14 cmake -S fuzz -B $(BUILD_FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_FUZZ) -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(JOBS) ./fuzz/run.sh $(BUILD_FUZZ)

demo: build
	@./scripts/demo.sh $(BUILD)/voicedphotos $(DEMO_DIR)

bench: build
	$(BUILD)/vp_bench

assets:
	WITH_TOOLS=1 ./scripts/install-deps.sh
	python3 tools/make_assets.py

# The catalogue and the content pack into $(BUILD)/bucket (served there as
# file:// addresses); --force rebuilds even when nothing changed.
content: deps $(BUILD)/Makefile
	python3 tools/make_content.py --out $(BUILD)/bucket $(CONTENT_ARGS)

# The browser page (WebAssembly) into $(BUILD_WEB): Debian's emscripten, the
# libraries from Debian's source packages into $(WEB_LIBS) once, then the app
# with the same CMake project (cmake/web-toolchain.cmake).
web: deps
	@WITH_WEB=1 ./scripts/install-deps.sh
	VP_WEB_LIBS=$(WEB_LIBS) JOBS=$(JOBS) ./scripts/web/build.sh $(BUILD_WEB)

# The page on http://127.0.0.1:$(WEB_PORT)/ with the headers it needs.
web-serve: web
	/usr/bin/python3 web/serve.py $(BUILD_WEB) $(WEB_PORT)

# The flow scripts, a reload and an offline reload in headless Chromium.
test-web: web
	/usr/bin/python3 web/test_web.py $(BUILD_WEB)

# The page's start against a bare SDL2 page, its wasm size, its memory.
bench-web: web
	/usr/bin/python3 web/bench_web.py $(BUILD_WEB)

# The executable, its assets, the catalogue and pack, a desktop entry and an
# icon under PREFIX (XDG layout: bin/, share/voicedphotos/, share/applications/,
# share/pixmaps/); the executable finds its assets from its own location.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package (dpkg-deb) of the same layout under /usr, in $(BUILD)/.
deb: build
	./scripts/make-deb.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_TSAN) $(BUILD_FUZZ) $(DEMO_DIR) $(BUILD_WEB)
