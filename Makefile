# make run    installs what is missing, builds the program and starts Velmor
# make test   installs what is missing, builds everything and runs every test
# make bench  builds and runs the benchmarks
# make format rewrites the C++ sources in the committed style (.clang-format)
# make lint   runs ESLint over ui/
BUILD   ?= build
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=

# Every interface step runs on a Node the tools accept (scripts/with-node).
WITH_NODE = $(CURDIR)/scripts/with-node

.PHONY: all deps configure build ui run test test-core test-ui bench clean format check-format lint

all: build

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

# Configured once: Ninja runs CMake again itself when a CMakeLists.txt changes. CMAKE_FLAGS
# on the command line configures again.
ifeq ($(strip $(CMAKE_FLAGS)),)
CONFIGURED = $(BUILD)/build.ninja
$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja
else
CONFIGURED = configure
endif

# The interface is built again only when one of its inputs changed: what vite bundles, what
# tsc checks (tsconfig.json includes the browser tests) and the version vite.config.ts reads
# from CMakeLists.txt. ui/dist/index.html, written last, is the stamp.
UI_INPUTS := $(shell find ui/src ui/public tests/e2e -type f 2>/dev/null) ui/index.html \
  ui/package.json ui/package-lock.json ui/vite.config.ts ui/vitest.e2e.config.ts ui/tsconfig.json \
  CMakeLists.txt

ui/dist/index.html: $(UI_INPUTS) | deps
	cd ui && $(WITH_NODE) npm run build
	touch $@

ui: ui/dist/index.html

build: $(CONFIGURED) ui
	cmake --build $(BUILD) -j $(JOBS)

# Only the program and what it embeds; make build and make test build everything.
run: $(CONFIGURED) ui
	cmake --build $(BUILD) -j $(JOBS) --target velmor
	$(BUILD)/src/shell/velmor

test-core: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-ui: build
	cd ui && VELMOR_DRIVER="$${VELMOR_DRIVER:-$(abspath $(BUILD))/tools/velmor-driver/velmor-driver}" $(WITH_NODE) npm test

# The C++ sources clang-format keeps in style; Debian's clang-format is the reference.
CXX_SOURCES = $(shell find src tools bench \( -name '*.cpp' -o -name '*.h' \) | sort)
CLANG_FORMAT ?= clang-format

format: deps
	$(CLANG_FORMAT) -i $(CXX_SOURCES)

check-format: deps
	@$(CLANG_FORMAT) --dry-run --Werror $(CXX_SOURCES) || \
	  { echo "C++ sources differ from .clang-format: run make format"; exit 1; }

lint: deps
	cd ui && $(WITH_NODE) lint/node_modules/.bin/eslint .

test: check-format lint test-core test-ui

bench: build
	bench/run $(BUILD)

clean:
	rm -rf $(BUILD)
