# The one entry point: make deps | build | test | test-clock | test-crash | test-sanitize |
# test-tsan | fuzz | fuzz-smoke | bench | bench-heavy | demo | run | install | uninstall | package |
# test-package | clean
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
TSAN_BUILD ?= build-tsan
BENCH_BUILD ?= build-bench
BENCH_HEAVY_ONLY ?= 0
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?=
PACKAGE_BUILD ?= build-package
# make install: per user by default, into ~/.local; PREFIX=/usr/local (as root) for everyone.
PREFIX ?= $(HOME)/.local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

# Debian 12 packages, by the targets that need them. make deps installs what build, demo and
# test need; the other targets install their own on top, so that a newcomer's make test stays
# small. CI runs every target and so gets every package.
PACKAGES := cmake ninja-build g++ make pkg-config
PACKAGES += libgtest-dev libgmock-dev libbenchmark-dev   # tests and benchmarks
PACKAGES += qt6-base-dev   # the Qt view and the program that draws the pictures
PACKAGES += libgps-dev gpsd                              # the gpsd receiver
PACKAGES += libsystemd-dev   # sd-bus: GeoClue and the inhibitors against sleep
PACKAGES += geoclue-2.0      # the real GeoClue daemon and its demo agent, for the end-to-end test
PACKAGES += gpsd-tools gpsd-clients                      # gpsfake, for the end-to-end tests
PACKAGES += libxml2-utils   # xmllint over exported documents
PACKAGES += tzdata          # the zone rules of the GPX time tests (Europe/Rome)
PACKAGES += faketime        # the tests under shifted clocks (make test-clock)
PACKAGES += gpsbabel        # reads exported GPX and KML back, in the end-to-end tests
PACKAGES += man-db          # checks that the man pages render without warnings
PACKAGES += fonts-dejavu-core   # a font for the view; without one every text is empty boxes
PACKAGES += qt6-wayland         # a native window on Wayland desktops and phones
PACKAGES += desktop-file-utils appstream  # desktop-file-validate and appstreamcli over the desktop files
PACKAGES += librsvg2-bin imagemagick   # renders the scalable icon and reads the icons back
PACKAGES += xvfb dbus at-spi2-core python3-gi gir1.2-atspi-2.0  # the screen-reader check over AT-SPI
PACKAGES += dunst   # a real notification daemon for the run's notification, on Xvfb
PACKAGES += xdotool   # sizes the window of the export check on Xvfb as a phone's
BENCH_PACKAGES := time      # peak memory of the benchmarks (/usr/bin/time -v)
BENCH_PACKAGES += gpsd gpsd-tools gpsd-clients xvfb xdotool   # a logging run beside gpxlogger
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev   # the fuzz targets: clang, libFuzzer and its sanitizers
FUZZ_PACKAGES += libxml2-dev    # the export fuzz target parses each document it exports
PACKAGE_PACKAGES := dpkg-dev file   # CPack's DEB generator runs dpkg-shlibdeps, which needs file
TEST_PACKAGE_PACKAGES := lintian    # checks the Debian package
TEST_PACKAGE_PACKAGES += xvfb x11-utils xdotool imagemagick  # the real window, looked at and clicked under Xvfb

# Installs those of the packages that are missing (apt-get update first), as root or by sudo.
define install_missing
@missing=""; \
for p in $(1); do \
  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
done; \
if [ -n "$$missing" ]; then \
  sudo=""; [ "$$(id -u)" -eq 0 ] || sudo=sudo; \
  echo "Installing:$$missing"; \
  $$sudo apt-get update && \
  DEBIAN_FRONTEND=noninteractive $$sudo apt-get install -y --no-install-recommends $$missing; \
fi
endef

# Tests run offscreen; demo and run get back what the user had (usually nothing: Qt's own
# choice of display).
USER_QT_QPA_PLATFORM := $(QT_QPA_PLATFORM)
export QT_QPA_PLATFORM ?= offscreen
DISPLAY_ENV = env -u QT_QPA_PLATFORM $(if $(USER_QT_QPA_PLATFORM),QT_QPA_PLATFORM=$(USER_QT_QPA_PLATFORM))

.PHONY: deps configure build test test-clock test-crash test-sanitize test-tsan fuzz fuzz-smoke \
        bench bench-heavy demo run install uninstall package test-package test-package-deps clean

deps:
	$(call install_missing,$(PACKAGES))

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The tests again under a shifted wall clock, at the first of a month before 10:00 UTC, a leap
# day's and a year's last seconds and the repeated hour of the end of summer time (Rome), the
# clock ticking on from each: some ten seconds per instant, five minutes at most in all. The
# few tests that cannot run under faketime are listed in the script, each with its reason.
test-clock: build
	bash tests/clock/run_under_clocks.sh $(BUILD) $(JOBS)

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
	$(call install_missing,$(FUZZ_PACKAGES))
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLODRIN_FUZZ=ON -DLODRIN_WITH_QT=OFF \
	  -DLODRIN_BENCHMARKS=OFF -DBUILD_TESTING=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	bash fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_JOBS)

fuzz-smoke:
	$(MAKE) fuzz FUZZ_SECONDS=60

# The heavy paths against the machine's limits and GPSBabel, on generated logs of 1 and 5
# million fixes, and the idle cost of a run; the tables go into docs/PERFORMANCE.md. Not run by
# CI.
bench: deps
	$(call install_missing,$(BENCH_PACKAGES))
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF $(CMAKE_FLAGS)
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	BENCH_HEAVY_ONLY=$(BENCH_HEAVY_ONLY) bash bench/run_bench.sh $(BENCH_BUILD) docs/PERFORMANCE.md

# The heavy paths of bench alone, without its runs of a program in real time.
bench-heavy:
	$(MAKE) bench BENCH_HEAVY_ONLY=1

# The program on the display, with its simulated receiver or with the default one (gpsd, else GeoClue).
demo: build
	$(DISPLAY_ENV) LODRIN_GPS=sim ./$(BUILD)/lodrin

run: build
	$(DISPLAY_ENV) ./$(BUILD)/lodrin

# The programs, the desktop entry, the icons, the AppStream metadata, the man pages and the
# bash completion under PREFIX.
install: build
	cmake --install $(BUILD) --prefix "$(PREFIX)"

# Removes from PREFIX every file that make install puts there (found by installing into an
# empty folder first), then the package's own documentation folder once it is empty.
uninstall: build
	@stage=$$(mktemp -d) && trap 'rm -rf "$$stage"' EXIT && \
	DESTDIR="$$stage" cmake --install $(BUILD) --prefix "$(PREFIX)" >/dev/null && \
	(cd "$$stage" && find . -type f -o -type l) | sed 's|^\./|/|' | while read -r file; do \
	  if [ -e "$$file" ] || [ -L "$$file" ]; then rm -f "$$file" && echo "Removed: $$file"; fi; \
	done; \
	rmdir --ignore-fail-on-non-empty "$(PREFIX)/share/doc/lodrin" 2>/dev/null || true

# The Debian package, built afresh with Debian's hardening flags; it lands in $(PACKAGE_BUILD)/.
package: deps
	$(call install_missing,$(PACKAGE_PACKAGES))
	cmake -S . -B $(PACKAGE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF -DLODRIN_BENCHMARKS=OFF \
	  "-DCMAKE_CXX_FLAGS=$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=$$(dpkg-buildflags --get LDFLAGS)" $(CMAKE_FLAGS)
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	rm -f $(PACKAGE_BUILD)/lodrin_*.deb
	cd $(PACKAGE_BUILD) && cpack -G DEB

# The package on this machine: lintian over it, installed with apt-get, run as a normal user,
# removed. It installs and removes packages, so it runs as root only (CI, on a throwaway
# machine) and skips otherwise.
test-package:
	@if [ "$$(id -u)" -ne 0 ]; then \
	  echo "test-package: skipped: it installs and removes the package, which needs root"; \
	  exit 0; \
	fi; \
	$(MAKE) package test-package-deps && bash tests/package/check_package.sh $(PACKAGE_BUILD)/lodrin_*.deb

test-package-deps:
	$(call install_missing,$(TEST_PACKAGE_PACKAGES))

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(TSAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(PACKAGE_BUILD)
