# Entry points; each one installs what is missing first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
BENCH_BUILD ?= build-bench
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local
FUZZ_SECONDS ?= 60

export QT_QPA_PLATFORM ?= offscreen

.PHONY: deps configure build run test test-plain test-asan fuzz bench install package clean

deps:
	@./tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only what it runs: the editor, the map tool and the run folder, not the test programs.
# The editor runs in $(BUILD)/run, which holds tiles.bmp; it leaves the hand-off file in $(BUILD).
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target vortalis-editor vortalis-map run-directory
	cd $(BUILD)/run && env -u QT_QPA_PLATFORM ../bin/vortalis-editor

# The sanitizer run comes last, so that the output closes on CTest's summary. It also runs
# every benchmark program once (one iteration of each case), so that none can rot unseen.
test: test-plain fuzz test-asan

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORTALIS_SANITIZE=ON \
	  -DVORTALIS_BENCH=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++-14 -DVORTALIS_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_mapreader make_fuzz_seeds \
	  fuzz_tmxreader make_tmx_fuzz_seeds
	rm -rf $(FUZZ_BUILD)/corpus && mkdir -p $(FUZZ_BUILD)/corpus
	$(FUZZ_BUILD)/bin/make_fuzz_seeds $(FUZZ_BUILD)/corpus
	@./tools/run-fuzzer.sh $(FUZZ_BUILD) fuzz_mapreader $(FUZZ_BUILD)/corpus $(FUZZ_SECONDS) \
	  -max_len=65536
	rm -rf $(FUZZ_BUILD)/tmx-corpus && mkdir -p $(FUZZ_BUILD)/tmx-corpus
	$(FUZZ_BUILD)/bin/make_tmx_fuzz_seeds $(FUZZ_BUILD)/tmx-corpus
	@./tools/run-fuzzer.sh $(FUZZ_BUILD) fuzz_tmxreader $(FUZZ_BUILD)/tmx-corpus $(FUZZ_SECONDS) \
	  -max_len=65536

bench: deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORTALIS_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@# Every program runs, even after one has failed; the failed ones are named at the end.
	@cd $(BENCH_BUILD) && failed=""; \
	for b in bin/bench_*; do \
	  echo "== $${b#bin/}"; ./$$b || failed="$$failed $${b#bin/}"; \
	done; \
	if [ -n "$$failed" ]; then echo "make bench: failed:$$failed"; exit 1; fi

# Installs into $(PREFIX) (DESTDIR honoured), then refreshes the caches through which the
# desktop finds the map's file type, the menu entry and the icons; a package leaves those to
# dpkg's triggers.
# The paths go to the script quoted, so that a prefix may hold spaces.
install: build
	DESTDIR='$(DESTDIR)' ./tools/install-tree.sh '$(BUILD)' '$(PREFIX)'

# The Debian package $(BUILD)/vortalis-editor_VERSION_ARCH.deb; lintian must find no error.
package: build
	cmake --build $(BUILD) --target package
	lintian --fail-on error $(BUILD)/vortalis-editor_*.deb

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD)
