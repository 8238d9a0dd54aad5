#!/usr/bin/env bash
# Builds HALVERIN with its tests and runs every test, under a virtual X display.
#   scripts/test.sh            the normal build, in build/
#   scripts/test.sh --sanitize AddressSanitizer and UndefinedBehaviorSanitizer, in build-sanitize/
#   scripts/test.sh --thread-sanitize
#                              ThreadSanitizer over the tests of the code that runs across
#                              threads (their labels are listed below), in build-tsan/
set -euo pipefail
cd "$(dirname "$0")/.."

folder=build
options=()
labels=()
if [ "${1:-}" = "--sanitize" ]; then
  folder=build-sanitize
  options=(-DHALVERIN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  # Left to the plain pass: cases that time a real X server's events against a program several
  # times slower here (the window's Tab walk, the menus' press guard), and the driver's thread left
  # running on purpose, which under this pass's slower start outlives its test's wait and ends
  # after it, leaving its interface to the leak check.
  labels=(-E "^(ProgramOnScreen\.TheWindowTakesTheKeys|MenusOnScreenTest\.|DriverModuleTest\.AThreadLeftRunning)")
elif [ "${1:-}" = "--thread-sanitize" ]; then
  # Only what those tests need, so the pass stays short.
  folder=build-tsan
  options=(-DHALVERIN_THREAD_SANITIZE=ON -DHALVERIN_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo)
  # The program-level Live, REAPER, Bitwig Studio, FL Studio and Cubase peers, the shipped scripts, the
  # fake DAW hosts and the driver's start of the real program need whole programs and the
  # scripts beside them, which this pass does not build; the CLAP state's 1 GiB limit is plain
  # memory work, slow under the checker. One label and one test target a line.
  tsan_labels=(
    engine
    effects
    stockdevices
    clap-instance
    scripts
    controller
    readers-threads
    driver
    protools-threads
    model-threads
    follow-threads
    ui-threads
    desktop
  )
  tsan_targets=(
    engine_tests
    effects_tests
    stockdevices_tests
    clap_instance_tests
    links_scripts_tests
    links_controller_tests
    readers_threads_tests
    driver_tests
    links_protools_threads_tests
    model_threads_tests
    follow_threads_tests
    ui_facepieces_threads_tests
    app_desktop_tests
  )
  labels=(-L "$(IFS='|'; echo "${tsan_labels[*]}")" -E "^(LivePeer|FakeHost|CubaseJsPeer|OpenWithDawTest\.TheRealProgram|FlPeer|ReaperPeer|BitwigPeer|ShippedScripts|LiveScriptParams|LiveScriptMonitor|LiveScriptState|LiveScriptTakesTest|ClapInstanceTest\.AnEndlessStateEndsAtTheLimit)")
  export HALVERIN_BUILD_TARGETS="${tsan_targets[*]}"
fi

scripts/build.sh "$folder" "${options[@]}"

# A test program killed at its case's time limit leaves its homes in /tmp and its link blocks in
# /dev/shm, each named with its process id; each program removes the blocks of gone ones as it
# starts, and the run removes both last. Only this user's, and only a gone program's.
sweep_left_by_killed_programs() {
  for entry in /tmp/halverin-test-* /tmp/halverin-registry-* \
    /dev/shm/quorlin.TOLVEN.shm.test.* /dev/shm/quorlin.TOLVEN.in.test.*; do
    [ -e "$entry" ] && [ -O "$entry" ] && [ ! -L "$entry" ] || continue
    case "$entry" in
      /tmp/*) owner="${entry#/tmp/halverin-*-}"; owner="${owner%%-*}" ;;
      *) owner="${entry#/dev/shm/quorlin.TOLVEN.*.test.}"; owner="${owner%%.*}" ;;
    esac
    case "$owner" in '' | *[!0-9]*) continue ;; esac
    [ -d "/proc/$owner" ] || rm -rf "$entry"
  done
}

# JACK's registry of servers is the machine's, its store of names and its servers' memory the
# user's: each is kept if it was there before this run. So are a test server's socket and its
# clients' semaphores, which a case ended by a signal leaves until that server next starts.
jack_entries() {
  for entry in /dev/shm/jack-shm-registry "/dev/shm/jack_db-$(id -u)" "/dev/shm/jack-$(id -u)-"* \
    /dev/shm/jack_halverin-test-* "/dev/shm/jack_sem.$(id -u)_halverin-test-"*; do
    if [ -e "$entry" ]; then echo "$entry"; fi
  done
}
jack_before="$(jack_entries)"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan-glib.supp}"
cd "$folder"
# The cases that play in real time (or click a busy program's window) each take one of the
# machine's real-time places, one for each four cores: more side by side have made their blocks
# late on a machine busy with other work. HALVERIN_REAL_TIME_PLACES sets the number by hand.
cores="$(nproc)"
places="${HALVERIN_REAL_TIME_PLACES:-$(( (cores + 3) / 4 ))}"
# The cases that start a JACK server take the one place "jack": they take turns with every test
# program on the machine, and one waiting for another of this run would spend its time limit.
printf '{"version": {"major": 1, "minor": 0}, "local": [{"real_time": [{"id": "0", "slots": %d}], "jack": [{"id": "0", "slots": 1}]}]}\n' \
  "$places" > real-time-places.json
status=0
# -noreset: otherwise the server starts over whenever its last client leaves, and a test that
# connects at that moment is turned away.
run_cases() {
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure \
    --resource-spec-file real-time-places.json "${labels[@]}" "$@" || status=$?
}
if [ "$folder" = build-sanitize ]; then
  # A sanitizer's build plays several times slower: its real-time cases run after the rest, in
  # their places, with no other case beside them.
  run_cases -j "$cores" -LE real-time
  run_cases -j "$places" -L real-time
else
  # (The thread checker's pass has no real-time case.)
  run_cases -j "$cores"
fi

# Under the sanitizers a child JUCE forks before it runs another program (its look for the
# desktop's theme) can hang for ever, when another thread held the sanitizer's allocator lock at
# the fork; nobody waits for it. Such a copy of one of this folder's programs, left with no
# parent, spins through the passes after: it is ended here.
if [ "$folder" != build ]; then
  for proc in /proc/[0-9]*; do
    exe="$(readlink "$proc/exe" 2>/dev/null)" || continue
    case "$exe" in
      "$PWD"/*)
        if [ "$(awk '/^PPid:/ { print $2 }' "$proc/status" 2>/dev/null)" = 1 ]; then
          echo "Ending ${exe#"$PWD"/} (process ${proc#/proc/}), left running with no parent"
          kill -9 "${proc#/proc/}" 2>/dev/null || true
        fi
        ;;
    esac
  done
fi
sweep_left_by_killed_programs

# The test servers made the others; with no JACK server left on the machine nothing uses them,
# and the next server to start makes them again.
jack_runs=0
for comm in /proc/[0-9]*/comm; do
  case "$(cat "$comm" 2>/dev/null)" in jackd | jackdbus) jack_runs=1 ;; esac
done
if [ "$jack_runs" = 0 ]; then
  jack_entries | while read -r entry; do
    grep -qxF "$entry" <<< "$jack_before" || rm -rf "$entry"
  done
fi
exit "$status"
