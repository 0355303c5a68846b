# Front door: `make run` builds and starts the program in ./run (a ready
# program directory; the first run goes through the set-up screen), `make test`
# builds with the sanitizers and runs every test.
JOBS ?= $(shell nproc)
BUILD := build
TESTBUILD := build-test
RUNDIR ?= $(CURDIR)/run
# No "Entering directory" lines between the compiler's own.
MAKEFLAGS += --no-print-directory

.PHONY: all run test bench fuzz clean

all:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
	cmake --build $(BUILD) -j $(JOBS)

run: all
	@mkdir -p $(RUNDIR)
	@test -f $(RUNDIR)/COLOUR.SET || $(BUILD)/tools/moviquarium-program-files $(RUNDIR)
	cd $(RUNDIR) && MOVIQUARIUM_HOME=$(RUNDIR) $(CURDIR)/$(BUILD)/moviquarium

test:
	cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=Debug -DMQ_SANITIZE=ON -DBUILD_TESTING=ON
	cmake --build $(TESTBUILD) -j $(JOBS)
	cd $(TESTBUILD) && ctest --output-on-failure -j $(JOBS)

bench:
	bench/run

fuzz:
	fuzz/run

clean:
	rm -rf $(BUILD) $(TESTBUILD) build-bench build-fuzz
