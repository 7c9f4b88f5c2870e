# make run    installs what is missing, builds and starts Velmor
# make test   installs what is missing, builds and runs every test
# make bench  builds and runs the benchmarks
# make format rewrites the C++ sources in the committed style (.clang-format)
# make lint   runs ESLint over ui/
BUILD   ?= build
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build ui run test test-core test-ui bench clean format check-format lint

all: build

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

ui: deps
	@if [ -f ui/package.json ]; then cd ui && npm run build; fi

build: configure ui
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -x $(BUILD)/src/shell/velmor ]; then $(BUILD)/src/shell/velmor; \
	else echo "Velmor's desktop shell is not built on this machine yet; the core and its tests are in $(BUILD)/."; fi

test-core: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-ui: build
	@if [ -f ui/package.json ]; then cd ui && VELMOR_DRIVER="$${VELMOR_DRIVER:-$(abspath $(BUILD))/tools/velmor-driver/velmor-driver}" npm test; fi

# The C++ sources clang-format keeps in style; Debian's clang-format is the reference.
CXX_SOURCES = $(shell find src tools bench \( -name '*.cpp' -o -name '*.h' \) | sort)
CLANG_FORMAT ?= clang-format

format: deps
	$(CLANG_FORMAT) -i $(CXX_SOURCES)

check-format: deps
	@$(CLANG_FORMAT) --dry-run --Werror $(CXX_SOURCES) || \
	  { echo "C++ sources differ from .clang-format: run make format"; exit 1; }

lint: deps
	cd ui && lint/node_modules/.bin/eslint .

test: check-format lint test-core test-ui

bench: build
	@if [ -x bench/run ]; then bench/run $(BUILD); else echo "no benchmarks yet"; fi

clean:
	rm -rf $(BUILD)
