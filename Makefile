# The one entry point: make deps | build | test | test-crash | test-sanitize | test-tsan | fuzz |
# fuzz-smoke | bench | demo | run | clean
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
TSAN_BUILD ?= build-tsan
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

# Debian 12 packages, by what needs them.
PACKAGES := cmake ninja-build g++ make pkg-config
PACKAGES += libgtest-dev libgmock-dev libbenchmark-dev   # tests and benchmarks
PACKAGES += qt6-base-dev   # the Qt view and the program that draws the pictures
PACKAGES += libgps-dev gpsd                              # the gpsd receiver
PACKAGES += gpsd-tools gpsd-clients                      # gpsfake, for the end-to-end tests
PACKAGES += libxml2-utils   # xmllint over exported documents
PACKAGES += tzdata          # the zone rules of the GPX time tests (Europe/Rome)
PACKAGES += gpsbabel        # reads exported GPX and KML back, in the end-to-end tests
PACKAGES += man-db          # checks that the man pages render without warnings
PACKAGES += time            # peak memory of the benchmarks (/usr/bin/time -v)
PACKAGES += fonts-dejavu-core   # a font for the view; without one every text is empty boxes
PACKAGES += qt6-wayland         # a native window on Wayland desktops and phones
PACKAGES += xvfb x11-utils xdotool imagemagick  # the real window, looked at and clicked under Xvfb
PACKAGES += clang-14 libclang-rt-14-dev   # the fuzz targets: clang, libFuzzer and its sanitizers
PACKAGES += libxml2-dev         # the export fuzz target parses each document it exports

# Tests run offscreen; demo and run get back what the user had (usually nothing: Qt's own
# choice of display).
USER_QT_QPA_PLATFORM := $(QT_QPA_PLATFORM)
export QT_QPA_PLATFORM ?= offscreen
DISPLAY_ENV = env -u QT_QPA_PLATFORM $(if $(USER_QT_QPA_PLATFORM),QT_QPA_PLATFORM=$(USER_QT_QPA_PLATFORM))

.PHONY: deps configure build test test-crash test-sanitize test-tsan fuzz fuzz-smoke bench demo run clean

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  sudo=""; [ "$$(id -u)" -eq 0 ] || sudo=sudo; \
	  echo "Installing:$$missing"; \
	  $$sudo apt-get update && \
	  DEBIAN_FRONTEND=noninteractive $$sudo apt-get install -y --no-install-recommends $$missing; \
	fi

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The real program's logging runs killed with SIGKILL at random moments, some of them during a
# removal by lodrin-tracks: about a minute and a quarter, never more than two and a half.
# It prints its seed; SEED=N replays those moments.
test-crash: build
	timeout -k 10 150 ./$(BUILD)/tests/crash/kill_test $(if $(SEED),--seed=$(SEED))

# The tests with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DLODRIN_SANITIZE=address,undefined $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

# ThreadSanitizer over the Qt-free tests (model, worker, receivers): Debian's Qt is not built
# for it and reports false races in its own queued calls.
test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DLODRIN_SANITIZE=thread -DLODRIN_WITH_QT=OFF $(CMAKE_FLAGS)
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	  ctest --output-on-failure -j $(JOBS)

# The fuzz targets of fuzz/ (libFuzzer, ASan and UBSan, built with clang), each run for
# FUZZ_SECONDS over its corpus, all at once (FUZZ_JOBS at a time when set); fuzz-smoke runs
# each for a minute, as CI does. A crash or a broken check fails the run and leaves its input
# in $(FUZZ_BUILD)/fuzz-artifacts/.
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLODRIN_FUZZ=ON -DLODRIN_WITH_QT=OFF \
	  -DLODRIN_BENCHMARKS=OFF -DBUILD_TESTING=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	bash fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_JOBS)

fuzz-smoke:
	$(MAKE) fuzz FUZZ_SECONDS=60

# The heavy paths against the machine's limits and GPSBabel, on generated logs of 1 and 5
# million fixes; the table goes into the README. Not run by CI.
bench: deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF $(CMAKE_FLAGS)
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	bash bench/run_bench.sh $(BENCH_BUILD) README.md

# The program on the display, with its simulated receiver or with the default one, gpsd.
demo: build
	$(DISPLAY_ENV) LODRIN_GPS=sim ./$(BUILD)/lodrin

run: build
	$(DISPLAY_ENV) ./$(BUILD)/lodrin

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(TSAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)
