# Shortcuts for developers; the quick start itself needs only bash (tools/play, tools/test).
PRESET ?= default
BUILD := build/$(PRESET)

.PHONY: play test build asan clang fuzz bench validate soak kill format check-house clean

build:
	@PRESET=$(PRESET) tools/build

play:
	@PRESET=$(PRESET) tools/play $(ARGS)

test:
	@PRESET=$(PRESET) tools/test

asan:
	@PRESET=asan tools/test

clang:
	@PRESET=clang tools/test

fuzz:
	@tools/fuzz

validate: build
	$(BUILD)/tools/validate-scenes data/scenes

# A longer soak: make soak MINUTES=600 (simulated minutes), SEED=N to replay a run.
MINUTES ?= 60
soak: build
	$(BUILD)/tools/soak/dunecrest-soak --minutes $(MINUTES) $(if $(SEED),--seed $(SEED)) $(SOAK_ARGS)

kill: build
	ctest --test-dir $(BUILD) -L kill --output-on-failure

bench: build
	@for b in $(BUILD)/bench/*/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format-14 --style=file -i

check-house:
	tools/check-house

clean:
	rm -rf build
