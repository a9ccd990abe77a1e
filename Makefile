# The two quick-start commands, and a few more for developers.
PRESET ?= default
BUILD := build/$(PRESET)
JOBS ?= $(shell nproc)

.PHONY: play test deps build asan clang bench validate format clean

deps:
	@tools/install-deps

build: deps
	@cmake --preset $(PRESET) > /dev/null
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	$(BUILD)/app/dunecrest $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

asan:
	@$(MAKE) --no-print-directory test PRESET=asan

clang:
	@$(MAKE) --no-print-directory test PRESET=clang

validate: build
	$(BUILD)/tools/validate-scenes data/scenes

bench: build
	@for b in $(BUILD)/bench/*/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
