# make run   — install what is missing, configure, build and start velto
# make test  — the same set-up, then build and run every test through ctest
# make bench — build and run the benchmarks (figures and goals in bench/README.md)
BUILD ?= build
BUILD_ASAN ?= build-sanitize
JOBS ?= $(shell nproc)
# Tests wait on file locks, timers, sockets and the office suite: twice as many as cores keep them busy.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) * 2 )))
# The switches of the demo run: /x and /s show 補助's XML出力 and WEBサーバーに送信.
RUN_ARGS ?= /x /s

.PHONY: all deps configure build run test test-sanitize bench clean

all: build

deps:
	@bash scripts/deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/bin && ./velto $(RUN_ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS)

$(BUILD_ASAN)/build.ninja: | deps
	cmake -S . -B $(BUILD_ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELTO_SANITIZE=ON

test-sanitize: deps $(BUILD_ASAN)/build.ninja
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(TEST_JOBS)

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target bench

clean:
	rm -rf $(BUILD) $(BUILD_ASAN)
