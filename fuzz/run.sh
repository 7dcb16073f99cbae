#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build (make fuzz) for a bounded time each,
# with inputs up to 64 KB, a memory limit, and for the scene and script
# targets a dictionary written from the class registry and seeds from the
# repository. The corpora grow in BUILD/fuzz/corpus; a crash stops the run
# and leaves its input in BUILD/fuzz/crash-*.
# usage: fuzz/run.sh BUILD_DIR SECONDS_PER_TARGET
set -euo pipefail
build=$1
seconds=$2
src=$(cd "$(dirname "$0")/.." && pwd)
out=$build/fuzz
common=(-max_len=65536 -rss_limit_mb=2048 -malloc_limit_mb=2048 -timeout=10 -max_total_time="$seconds"
        -print_final_stats=1)

"$out/fuzz_dictionary" > "$out/scene.dict"
"$out/fuzz_dictionary" --script > "$out/script.dict"
mkdir -p "$out/corpus/scene" "$out/corpus/script" "$out/corpus/prefs"
cp "$src"/scenes/*.json "$src"/scenes/prefabs/*.json "$src"/tests/fixtures/*.json "$src"/fuzz/engine/seeds/*.json \
   "$out/corpus/scene/"
cp "$src"/fuzz/input/seeds/*.txt "$out/corpus/script/"
cp "$src"/tests/fixtures/prefs_vectors/*.prefs "$out/corpus/prefs/"

run() {
  local target=$1 corpus=$2
  shift 2
  echo "== $target: $seconds s"
  "$out/$target" "${common[@]}" "$@" -artifact_prefix="$out/crash-$target-" "$out/corpus/$corpus"
}
run fuzz_scene_loader scene -dict="$out/scene.dict"
run fuzz_input_script script -dict="$out/script.dict"
run fuzz_prefs_reader prefs
