# Entry points for people and CI. `make demo` and `make test` install what is
# missing, configure and build as needed.
MAKEFLAGS  += --no-print-directory
BUILD      ?= build
SAN_BUILD  ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
# Seconds each fuzz target runs for (`make fuzz FUZZ_TIME=300`).
FUZZ_TIME  ?= 30
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: deps build programs demo test sanitize-test fuzz bench clean

deps:
	@bash scripts/install-deps

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Only the four programs: the demo runs nothing else, and the tests and
# benchmarks are most of the build. `make test` builds the rest in the same tree.
programs: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target programs

demo: programs
	@bash scripts/demo $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

$(SAN_BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTAVRO_SANITIZE=ON -DTAVRO_BUILD_BENCH=OFF

sanitize-test: deps $(SAN_BUILD)/CMakeCache.txt
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The libFuzzer targets need clang; without it there is nothing to build.
$(FUZZ_BUILD)/CMakeCache.txt: | deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRO_FUZZ=ON \
	  -DTAVRO_BUILD_TESTS=OFF -DTAVRO_BUILD_BENCH=OFF

fuzz: deps
	@if ! command -v clang++ >/dev/null; then echo "fuzz: clang++ not found, no fuzz targets built"; exit 0; fi; \
	$(MAKE) $(FUZZ_BUILD)/CMakeCache.txt && \
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets && \
	bash fuzz/run $(FUZZ_BUILD) $(FUZZ_TIME)

# The four programs into $(PREFIX)/bin (`make install PREFIX=$$HOME/tavro`).
PREFIX ?= /usr/local
.PHONY: install
install: programs
	cmake --install $(BUILD) --prefix $(PREFIX)

bench: build
	@bash bench/run $(BUILD)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD)
