#!/usr/bin/env bash
# Fuzzes the doors where outside bytes come in: scripts/fuzz.sh [harness] [seconds per harness].
# Builds the harnesses with clang-14 and libFuzzer into build-fuzz/, seeds each corpus from the
# tests' fixtures and the shared real files, and keeps every failing input in
# fuzz/regressions/<harness>/, where the normal test run replays it (label fuzz-replay).
set -euo pipefail
cd "$(dirname "$0")/.."
only="${1:-}"
seconds="${2:-600}"
build=build-fuzz
realdata="$(pwd)/../shared/realdata"
[ -d "$realdata" ] || realdata=/work/shared/realdata

mkdir -p "$build"
# Runs of single harnesses may go at once: they take turns at the configure and the build.
exec 9> "$build/.build-lock"
flock 9
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DHALVERIN_FUZZ=ON -DHALVERIN_TESTS=OFF -DHALVERIN_BENCHMARKS=OFF > /dev/null
read -r -a harnesses < <(tr ';' ' ' < "$build/fuzz-harnesses.txt") || true
[ -n "$only" ] && harnesses=("$only")

targets=()
for name in "${harnesses[@]}"; do targets+=(--target "fuzz_$name"); done
cmake --build "$build" "${targets[@]}" -j "${HALVERIN_FUZZ_JOBS:-4}"
flock -u 9

# The seeds of each harness: fixtures of its kind, by name.
seeds_of() {
  case "$1" in
    json) find tests/data -name '*.json' ;;
    preset) find tests/data -name '*preset*.json' ;;
    xml | property_list) find tests/data -name '*.xml' -o -name '*.plist' -o -name '*.aupreset' ;;
    live_set) find tests/data "$realdata/live" -name '*.als' ;;
    bitwig_project) find tests/data -name '*.bwproject' ;;
    reaper_project) find tests/data -name '*.rpp' ;;
    studio_song) find tests/data -name '*.song' ;;
    vst_preset) find tests/data -name '*.vstpreset' ;;
    shell_link) find tests/data -name '*.lnk' ;;
    cubase_project) find tests/data -name '*.cpr' -o -name '*.npr' ;;
    fl_project) find tests/data "$realdata/fl/projects" -name '*.flp' ;;
    logic_project) find tests/data -name 'ProjectData*' ;;
    update_manifest) find tests/data -name '*manifest*.json' ;;
    protools_session) find tests/data "$realdata/protools" -name '*.ptx' -o -name '*.ptf' -o -name '*.pts' ;;
    # Doors without fixture files of their own: inputs made for them.
    live_script | reaper_script | bitwig_script_osc | cubase_script_sysex | fl_script_sysex | h2_frames | \
      driver_block_header | registry_key_file | live_library_cfg | take_file)
      python3 fuzz/seeds/make_seeds.py "$1" "$build/seeds/$1" && find "$build/seeds/$1" -type f ;;
    # The test installers, signed each way the signature tests need.
    authenticode)
      bash tests/data/updates/make-signed-installers.sh "$build/seeds/$1" "Quorlin Code Signing CA" "Quorlin Audio" \
        > /dev/null && find "$build/seeds/$1" -name '*.exe' ;;
  esac 2> /dev/null || true
}

printf '%-16s %12s %8s\n' harness execs faults
for name in "${harnesses[@]}"; do
  corpus="$build/corpus/$name"
  kept="fuzz/regressions/$name"
  mkdir -p "$corpus" "$kept"
  seeds_of "$name" | while read -r seed; do
    [ "$(stat -c %s "$seed")" -le 1048576 ] && cp "$seed" "$corpus/" || true
  done
  find "$kept" -type f ! -name '.*' -size -64k -exec cp {} "$corpus/" \;
  before=$(find "$kept" -type f ! -name '.*' | wc -l)
  log="$build/fuzz-$name.log"
  # A fault stops a run; the run goes on from where it stood until its time is spent.
  deadline=$(($(date +%s) + seconds))
  execs=0
  while [ "$(date +%s)" -lt "$deadline" ]; do
    left=$((deadline - $(date +%s)))
    "$build/bin/fuzz_$name" "$corpus" -max_total_time="$left" -rss_limit_mb=2048 -timeout=25 \
      -max_len=1048576 -artifact_prefix="$kept/" -print_final_stats=1 >> "$log" 2>&1 || true
    run=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo 0)
    execs=$((execs + run))
    sed -i 's/stat::number_of_executed_units/counted::number_of_executed_units/' "$log"
  done
  after=$(find "$kept" -type f ! -name '.*' | wc -l)
  printf '%-16s %12s %8s\n' "$name" "$execs" "$((after - before))"
done
