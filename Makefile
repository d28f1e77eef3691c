# make run   — installs what is missing, builds and starts the window
# make test  — installs what is missing, builds and runs every test
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
# Warnings fail the build: the code stays at zero warnings with -Wall -Wextra.
WERROR ?= ON

.PHONY: all deps build run test bench bench-procesos deb clean

all: build

deps:
	@bash scripts/instala-dependencias.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DTESELAS_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/app/teselas

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	./$(BUILD)/bench/teselas-bench

# teselas-cli as whole processes against cp and cat; needs about 2.5 GB in $TMPDIR
bench-procesos: build
	./$(BUILD)/bench/teselas-bench-procesos

# make deb  — the Debian package, $(BUILD)/deb/teselas_<version>-<revision>_<arch>.deb,
# built by dpkg-buildpackage from a copy of the files git knows of (committed or not),
# so that the package build leaves this tree as it was.
DEB_ARBOL = $(BUILD)/deb/teselas
deb: deps
	rm -rf $(BUILD)/deb
	mkdir -p $(DEB_ARBOL)
	git ls-files -z --cached --others --exclude-standard \
	  | tar --null -T - --ignore-failed-read -cf - | tar -xf - -C $(DEB_ARBOL)
	cd $(DEB_ARBOL) && dpkg-buildpackage -us -uc -b -J$(JOBS)
	@ls $(BUILD)/deb/teselas_*.deb

clean:
	rm -rf $(BUILD)

# make fuzz        — libFuzzer targets with clang, FUZZ_SEGUNDOS each (installs clang)
# make sanitizers  — every test under AddressSanitizer + UndefinedBehaviorSanitizer
FUZZ_SEGUNDOS ?= 60
FUZZ_BUILD    ?= build-fuzz
ASAN_BUILD    ?= build-asan
SANITIZER_ENV  = ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:strict_init_order=1 \
                 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

.PHONY: fuzz sanitizers

fuzz:
	@TESELAS_FUZZ_DEPS=1 bash scripts/instala-dependencias.sh
	FUZZ_SEGUNDOS=$(FUZZ_SEGUNDOS) FUZZ_BUILD=$(FUZZ_BUILD) JOBS=$(JOBS) bash scripts/fuzz.sh

sanitizers: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESELAS_SANITIZE=ON -DTESELAS_BENCH=OFF -DTESELAS_WERROR=$(WERROR)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)
