#!/usr/bin/env bash
# Runs a test program under ctest: a case marked HALVERIN_OWN_DISPLAY=1 gets an X server of its
# own (Xvfb, as the test command's), so that cases side by side never take each other's pointer,
# keys or focus; the server ends with the case. Every other run (a listing of the cases among
# them) goes straight to the program.
#   own_display.sh <test program> [arguments...]
set -u

if [ "${HALVERIN_OWN_DISPLAY:-}" != 1 ]; then
  exec "$@"
fi
for argument in "$@"; do
  case "$argument" in --gtest_list_tests) exec "$@" ;; esac
done

folder="$(mktemp -d "${TMPDIR:-/tmp}/halverin-display-$$-XXXXXX")" || exit 1
server=
end_server() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null && wait "$server" 2>/dev/null; fi
  rm -rf "$folder"
}
trap end_server EXIT
trap 'exit 143' TERM INT

# A number of its own, far above the low ones: a program started with no DISPLAY falls back to
# ":0" (JUCE does), and a case that checks that start must not find another case's server there.
# Two cases that pick one number at once: the second server finds the first's lock and ends, and
# its case picks again. -noreset: the server would start over whenever its last client left.
number=
attempt=0
while [ -z "$number" ] && [ "$attempt" -lt 40 ]; do
  attempt=$((attempt + 1))
  candidate=$((200 + (RANDOM * 32768 + RANDOM) % 30000))
  [ -e "/tmp/.X$candidate-lock" ] && continue
  Xvfb ":$candidate" -screen 0 1280x1024x24 -nolisten tcp -noreset 2>"$folder/log" &
  server=$!
  for ((tries = 0; tries < 1500; ++tries)); do
    if [ -S "/tmp/.X11-unix/X$candidate" ] &&
      [ "$(tr -d ' \n' <"/tmp/.X$candidate-lock" 2>/dev/null)" = "$server" ]; then
      number=$candidate
      break
    fi
    kill -0 "$server" 2>/dev/null || break
    sleep 0.02
  done
  if [ -z "$number" ]; then
    kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    server=
  fi
done
if [ -z "$number" ]; then
  echo "own_display.sh: Xvfb did not start:" >&2
  cat "$folder/log" >&2
  exit 1
fi

# ctest kills a case past its time limit with SIGKILL, which no trap sees: a watcher ends the
# server once this script is gone.
(
  trap - EXIT
  while kill -0 $$ 2>/dev/null; do sleep 1; done
  kill "$server" 2>/dev/null
  rm -rf "$folder"
) </dev/null >/dev/null 2>&1 &

export DISPLAY=":$number"
"$@" &
case_program=$!
# A TERM from ctest reaches the case too.
trap 'kill -TERM "$case_program" 2>/dev/null' TERM INT
wait "$case_program"
status=$?
# wait returns early when a trapped signal comes: the case is waited for to its end.
while kill -0 "$case_program" 2>/dev/null; do
  wait "$case_program"
  status=$?
done
exit "$status"
