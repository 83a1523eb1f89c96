# Quick start: `make run` (window) and `make test`. Both install missing Debian
# packages first (needs root or sudo).
BUILD ?= build
JOBS ?= $(shell nproc)
DEMO_DIR ?= $(CURDIR)/demo-out

.PHONY: all deps build run test demo bench assets content clean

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

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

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

clean:
	rm -rf $(BUILD) $(DEMO_DIR)
