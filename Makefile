# Top-level commands. `make run` and `make test` do all the set-up on a fresh machine.

BUILD      ?= build
JOBS       ?= $(shell nproc)
SAMPLE_DIR ?= $(BUILD)/sample
# CI sets PELLMOOR_WERROR=ON (the environment will do): a warning in our code then fails
# every build these targets make.
PELLMOOR_WERROR ?= OFF
# PELLMOOR_UNITY=ON compiles the sources of a target in batches, which makes a whole build
# faster and an edit of one file slower. CI turns it on for the sanitizer and fuzz builds;
# its `make test` compiles file by file, as here (docs/building.md).
PELLMOOR_UNITY ?= OFF
CMAKE_GEN  := -G Ninja -DPELLMOOR_WERROR=$(PELLMOOR_WERROR) -DPELLMOOR_UNITY=$(PELLMOOR_UNITY)

.PHONY: all deps build run test shuffle sanitize tsan fuzz bench bench-smoke coverage clean

all: build

deps:
	./scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake -S . -B $(BUILD) -DPELLMOOR_WERROR=$(PELLMOOR_WERROR) -DPELLMOOR_UNITY=$(PELLMOOR_UNITY) > /dev/null
	cmake --build $(BUILD) -j $(JOBS)

# Builds the player and the sample maker only (no test or benchmark), makes the sample
# project when it is missing, and starts the player in it.
run: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target pellmoor-player make-sample
	./scripts/run-player "$(BUILD)" "$(SAMPLE_DIR)"

test: build
	./scripts/run-tests "$(BUILD)" $(JOBS)

# Each unit-test program run whole with its tests shuffled (after `make test`).
shuffle: build
	./scripts/run-shuffled "$(BUILD)"

# The drives that compare frames with approved pictures check pixels, which the other
# drives' memory checks do not need: they are left out here.
sanitize: deps
	cmake -S . -B build-asan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DPELLMOOR_SANITIZE=ON -DPELLMOOR_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	./scripts/run-tests build-asan $(JOBS) -LE pictures

tsan: deps
	cmake -S . -B build-tsan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DPELLMOOR_TSAN=ON -DPELLMOOR_BENCH=OFF
	cmake --build build-tsan -j $(JOBS) --target test_platform test_base test_app test_sound test_gamedata test_stage
	./scripts/run-tests build-tsan $(JOBS) -L "platform|base|app|sound"
	./scripts/run-tests build-tsan $(JOBS) -L gamedata -R "^StageLoadTest"
	./scripts/run-tests build-tsan $(JOBS) -L stage

# clang keeps text literals in UTF-8: it builds a copy of the tree whose literals are
# written as the CP932 bytes g++ makes of them.
fuzz: deps
	./scripts/cp932-tree build-fuzz-src
	CC=clang CXX=clang++ cmake -S build-fuzz-src -B build-fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug \
	    -DPELLMOOR_FUZZ=ON -DPELLMOOR_BENCH=OFF -DPELLMOOR_TESTS=OFF
	cmake --build build-fuzz -j $(JOBS) --target $$(ninja -C build-fuzz -t targets all | sed -n 's/^fuzz\/\(fuzz_[a-z_0-9]*\):.*/\1/p' | sort -u)
	JOBS=$(JOBS) ./scripts/run-fuzz build-fuzz $${FUZZ_SECONDS:-20}

bench: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	./scripts/run-bench "$(BUILD)"

# Every case of every benchmark once, for a moment each: fails when one crashes or hangs.
bench-smoke: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	./scripts/run-bench --smoke "$(BUILD)"

# Which lines and branches of src/ the whole suite runs, file by file and line by line, in
# build-coverage/coverage/ (docs/testing.md says how to read it). A map, not a gate: it
# checks no figure, and CI does not run it.
coverage: deps
	cmake -S . -B build-coverage -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPELLMOOR_COVERAGE=ON \
	    -DPELLMOOR_WERROR=$(PELLMOOR_WERROR) -DPELLMOOR_UNITY=OFF -DPELLMOOR_BENCH=OFF
	cmake --build build-coverage -j $(JOBS)
	./scripts/coverage-report build-coverage $(JOBS)

clean:
	rm -rf $(BUILD) build-asan build-tsan build-fuzz build-fuzz-src build-coverage
