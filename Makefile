# Entry points for people and CI. Each target installs what is missing,
# configures and builds before it does its job.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
DESKTOP_BUILD ?= build-desktop
WEB_BUILD  ?= build-web
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CMAKE_GEN  := -G Ninja

.PHONY: all build deps configure run campaign test test-desktop bench test-asan fuzz clean web test-web serve-web bench-web bench-web-page

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# With a display, the program is built with its desktop front-end (in a build
# folder of its own) and opens at the splash; without one, the headless build
# runs and the bot plays level 1 of base 1 from a fresh data folder (the
# player's own saved progress is left alone).
ifneq ($(DISPLAY),)
run:
	@bash scripts/install-deps.sh --desktop
	cmake -S . -B $(DESKTOP_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVANTOR_BUILD_DESKTOP=ON
	cmake --build $(DESKTOP_BUILD) -j $(JOBS) --target vantor
	./$(DESKTOP_BUILD)/vantor $(ARGS)
else
run: build
	@dir=$$(mktemp -d) && ./$(BUILD)/vantor --headless --autoplay=1 --data-dir $$dir $(ARGS); \
	  status=$$?; rm -rf $$dir; exit $$status
endif

# The bot plays the whole campaign from a fresh data folder: one line per
# level and a summary (a longer run, so not part of make test).
campaign: build
	@dir=$$(mktemp -d) && ./$(BUILD)/vantor --headless --autoplay --data-dir $$dir $(ARGS); \
	  status=$$?; rm -rf $$dir; exit $$status

# The balance report: every level played many times per human-like skill
# profile, in parallel over the cores; writes balance/report.md and its plot.
# ARGS="--seeds 20" or "--difficulty Hard" pass on.
balance: build
	python3 tools/balance/balance.py run --vantor $(BUILD)/vantor --jobs $(JOBS) --out balance $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --no-tests=error

# The desktop front-end's own tests (label gui: drawing, the window, the
# program with its window, each base's look), built with the desktop part
# into a folder of their own and run under a virtual display; the rest of
# the suite is make test's.
test-desktop:
	@bash scripts/install-deps.sh --desktop
	cmake -S . -B $(DESKTOP_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVANTOR_BUILD_DESKTOP=ON
	cmake --build $(DESKTOP_BUILD) -j $(JOBS)
	xvfb-run -a ctest --test-dir $(DESKTOP_BUILD) -L gui --output-on-failure -j $(JOBS) --no-tests=error

bench: build
	@for b in $(BUILD)/bench/bench_*; do \
	  [ -x "$$b" ] || continue; echo "== $$b"; \
	  "$$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true || exit 1; \
	done

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DVANTOR_SANITIZE=ON -DVANTOR_BUILD_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) --no-tests=error

fuzz:
	@bash scripts/install-deps.sh --fuzz
	CXX=clang++ CC=clang cmake -S . -B $(FUZZ_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DVANTOR_FUZZ=ON -DVANTOR_BUILD_TESTS=OFF -DVANTOR_BUILD_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The browser build (Debian's emscripten) into $(WEB_BUILD): the headless
# program for node and the suites that run on both builds. Recast/Detour
# comes from the unmodified copy in shared/ beside the checkout (or beside
# the folder of worktrees it sits in) where there is one, as there may be no
# network for FetchContent to fetch it.
RECAST_COPY ?= $(firstword $(wildcard $(abspath ../shared/third_party/recastnavigation ../../shared/third_party/recastnavigation)))
WEB_CMAKE_ARGS := -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node \
  $(if $(RECAST_COPY),-DFETCHCONTENT_SOURCE_DIR_RECASTNAVIGATION=$(RECAST_COPY))
# Debian's emscripten runs its JavaScript tools with the node modules Debian
# installs for them.
web test-web bench-web-page: export NODE_PATH := /usr/share/nodejs
# What emscripten's file system cannot have: FIFOs and advisory locks
# between two programs (a page's storage belongs to that page).
WEB_SKIPPED_TESTS := SomethingThatIsNotARegularFileIsMovedAsideUnread|AnEditIsRefusedAtOnceWhileAGameHoldsTheFolder|AGameWaitsOutAnEditAndIsRefusedBesideAnotherGame|OpenLoadsTheProgressBeforeAnythingCanChangeIt

web:
	@WEB_BUILD=$(WEB_BUILD) bash scripts/install-deps.sh --web
	emcmake cmake -S . -B $(WEB_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVANTOR_BUILD_DESKTOP=ON -DVANTOR_BUILD_BENCH=ON $(WEB_CMAKE_ARGS)
	cmake --build $(WEB_BUILD) -j $(JOBS)

# The suites under node (one at a time: every program there has the same
# process id, so temporary folders named by it would meet), then the node
# build against the native one.
test-web: web build
	ctest --test-dir $(WEB_BUILD) --output-on-failure --no-tests=error -E '$(WEB_SKIPPED_TESTS)'
	VANTOR_BUILD=$(BUILD) VANTOR_WEB_BUILD=$(WEB_BUILD) VANTOR_DESKTOP_BUILD=$(DESKTOP_BUILD) node --test web/test/*.test.mjs

# The NPC workload's 1,000-NPC frame under node, beside the native figure.
bench-web: web build
	cmake --build $(BUILD) -j $(JOBS) --target bench_npc
	cmake --build $(WEB_BUILD) -j $(JOBS) --target bench_npc
	@for b in ./$(BUILD)/bench/bench_npc "node $(WEB_BUILD)/bench/bench_npc.js"; do \
	  echo "== $$b"; $$b --benchmark_filter='BM_NpcMissionFrame/1000$$' --benchmark_repetitions=5 \
	    --benchmark_report_aggregates_only=true || exit 1; \
	done

# Frames a second in level 1 of base 1 at 1280 x 720: the page in headless
# Chromium beside the native desktop program, both drawing with Mesa's
# llvmpipe (web/bench/page_frames.mjs; ARGS="--reps 7" passes on).
bench-web-page: web
	@bash scripts/install-deps.sh --desktop
	cmake -S . -B $(DESKTOP_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVANTOR_BUILD_DESKTOP=ON
	cmake --build $(DESKTOP_BUILD) -j $(JOBS) --target vantor
	VANTOR_WEB_BUILD=$(WEB_BUILD) VANTOR_DESKTOP_BUILD=$(DESKTOP_BUILD) node web/bench/page_frames.mjs $(ARGS)

# Serves build-web/ on port $(PORT) of every address of this machine, so a
# phone on the same network can open it (the README says how).
PORT ?= 8080
serve-web: web
	python3 web/serve.py --dir $(WEB_BUILD) --port $(PORT)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(DESKTOP_BUILD) $(WEB_BUILD)
