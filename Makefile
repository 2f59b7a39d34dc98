# The two commands a newcomer types: `make run` and `make test`.
# Both install what is missing first (scripts/setup.sh, apt-get).

JOBS ?= $(shell nproc)
CMAKE_COMMON = -G Ninja -DZQ_WERROR=ON
SIM ?= 5198

.PHONY: setup build run test test-build test-asan test-valgrind test-fuzz fuzz bench clean check-format check-tidy

setup:
	@bash scripts/setup.sh

build/build.ninja:
	cmake -S . -B build $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build-asan/build.ninja:
	cmake -S . -B build-asan $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DZQ_SANITIZE=ON

# The fuzz targets: clang with libFuzzer, no windows, no tests.
build-fuzz/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZQ_FUZZ=ON -DZQ_UI=OFF -DZQ_TESTS=OFF

build: setup build/build.ninja
	cmake --build build -j $(JOBS)

# Starts the tool on the simulated board (SIM=5199|5198|5194|5192); builds
# only the tool, not the tests. Without a display the tool says how to run it
# under a virtual display.
run: setup build/build.ninja
	cmake --build build -j $(JOBS) --target zqtool
	build/app/zqtool --simulate=$(SIM)

test-build: setup build/build.ninja
	cmake --build build -j $(JOBS)
	cd build && ctest --output-on-failure -j $(JOBS)

test-asan: setup build-asan/build.ninja
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

# The plain-logic tests once more under valgrind: a second opinion on memory
# use that needs no special build, and leak reports for the tool's own code.
test-valgrind: test-build
	@bash scripts/valgrind_tests.sh build/tests/zq_core_tests $(JOBS)

# Each fuzz target for a few seconds from its committed seeds; one line per
# target. `make fuzz FUZZ_SECONDS=600` runs them longer.
FUZZ_SECONDS ?= 300
test-fuzz: setup build-fuzz/build.ninja
	cmake --build build-fuzz -j $(JOBS)
	@bash scripts/fuzz.sh build-fuzz 8

fuzz: setup build-fuzz/build.ninja
	cmake --build build-fuzz -j $(JOBS)
	@bash scripts/fuzz.sh build-fuzz $(FUZZ_SECONDS)

# Every C++ file as .clang-format lays it out; fails naming the files that
# differ (clang-format 14, as Debian 12 has it).
check-format: setup
	@bash scripts/check_format.sh

# clang-tidy (.clang-tidy) over the product and the tests built without Qt,
# from the normal tree's compile commands.
check-tidy: setup build/build.ninja
	@bash scripts/check_tidy.sh build $(JOBS)

# Every test: the layout of the files first, the normal build (core, windows,
# scenario scripts), all of them again under AddressSanitizer and
# UndefinedBehaviorSanitizer (the plain-logic ones also under valgrind), the
# static checks over the normal tree, then a short run of every fuzz target.
test: check-format test-build test-valgrind test-asan check-tidy test-fuzz

bench: setup
	cmake -S . -B build $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZQ_BENCH=ON
	cmake --build build -j $(JOBS)
	@bash scripts/bench.sh build

clean:
	rm -rf build build-asan build-fuzz
