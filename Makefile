# The two everyday commands: `make run` and `make test`. Each target first installs what its own
# purpose needs and is missing (scripts/install-deps.sh PURPOSE), and builds only what it uses.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CTEST = QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

.PHONY: deps display configure configure-tests build run test package check-package install asan tsan fuzz bench \
        screenshots clean $(addprefix deps-,run test fuzz bench package screenshots)

# deps-run, deps-test, ...: the packages of one purpose (each includes those of run).
deps-run deps-test deps-fuzz deps-bench deps-package deps-screenshots:
	@./scripts/install-deps.sh $(@:deps-%=%)
deps: deps-test

# The build folder of run and test. A first `make run` leaves the tests out, so that it needs no
# test packages; `make test` puts them in, and later runs keep them.
configure: deps-run
	@if [ -f $(BUILD_DIR)/CMakeCache.txt ]; then cmake --preset default >/dev/null; \
	 else cmake --preset default -DZK_TESTS=OFF >/dev/null; fi

configure-tests: deps-test
	@cmake --preset default -DZK_TESTS=ON >/dev/null

# The programs: zorvkonf, zorvdat and zorv-stub.
build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target zorvkonf zorvdat zorv-stub

run: display build
	@$(BUILD_DIR)/src/app/zorvkonf

# The editor is a desktop program: say at once, before building, when there is nothing to show it on.
display:
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "make run: no display (DISPLAY and WAYLAND_DISPLAY are unset); run it in a desktop session, over ssh -X, or as: xvfb-run make run" >&2; \
	  exit 1; \
	fi

# Every test but the checks of the installed tree and the Debian package (make check-package).
test: configure-tests
	@cmake --build $(BUILD_DIR) -j $(JOBS)
	@cd $(BUILD_DIR) && $(CTEST) --timeout 600 -LE package

# The Debian package, from the same build: build/zorvkonf_<version>_<arch>.deb.
package: deps-package configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target package

# The installed tree, the desktop validators and the Debian package (the tests labelled package).
check-package: deps-package configure-tests
	@cmake --build $(BUILD_DIR) -j $(JOBS)
	@cd $(BUILD_DIR) && $(CTEST) --timeout 900 -L package

# Installs into PREFIX (default /usr/local), as any CMake project: make install PREFIX=$$HOME/.local
PREFIX ?= /usr/local
install: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)
	@cmake --install $(BUILD_DIR) --prefix $(PREFIX)

asan: deps-test
	@cmake --preset asan >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && LSAN_OPTIONS=suppressions=$(CURDIR)/tools/sanitizers/lsan.supp $(CTEST) --timeout 1200

# The thread sanitizer checks our own threads (the data file read beside the window, the label's
# fades, the messaging); the tests that drive the editor on a real X server stay with asan and test.
tsan: deps-test
	@cmake --preset tsan >/dev/null
	@cmake --build build-tsan -j $(JOBS)
	@cd build-tsan && TSAN_OPTIONS=suppressions=$(CURDIR)/tools/sanitizers/tsan.supp $(CTEST) --timeout 1200 \
	    -E '^WindowStateE2E[.]'

fuzz: deps-fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build build-fuzz -j $(JOBS)

# The programs and every benchmark, optimised (build-bench/bench/...); building them is their check.
bench: deps-bench
	@cmake --preset bench >/dev/null
	@cmake --build build-bench -j $(JOBS)

# The user guide's pictures (docs/images), taken from the programs of this build.
screenshots: deps-screenshots build
	@tools/screenshots/take.sh $(BUILD_DIR)

clean:
	rm -rf build build-asan build-tsan build-fuzz build-bench
