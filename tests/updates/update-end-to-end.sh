#!/usr/bin/env bash
# The updater end to end: python3's http.server serves a manifest and a signed installer, the
# update harness runs the controller's updater to a checked installer and presses Install (a
# Windows installer can't open here), then HALVERIN itself starts once under Xvfb.
#   update-end-to-end.sh <bin folder> <tests data folder>
set -euo pipefail
bin="$1"; data="$2"
work=$(mktemp -d); server=""
cleanup() { [ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; [ -f "$work/data/tolven.log" ] && cat "$work/data/tolven.log" >&2; exit 1; }

"$data/updates/make-signed-installers.sh" "$work/signing" "Quorlin Code Signing CA" "Quorlin Audio"
mkdir -p "$work/site/dl"
cp "$work/signing/signed.exe" "$work/site/dl/HALVERIN-1.2.0.exe"
bytes=$(stat -c %s "$work/site/dl/HALVERIN-1.2.0.exe")
sha=$(sha256sum "$work/site/dl/HALVERIN-1.2.0.exe" | cut -d' ' -f1)
port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
cat > "$work/site/manifest.json" <<JSON
{"schema":1,"product":"halverin","latest":{"version":"1.2.0","released":"2026-12-20","summary":"Fixes.",
 "notesUrl":"","downloadUrl":"https://quorlin.audio/halverin/download","components":{"runtime":"1.2.0"},
 "packages":{"windows":{"file":"HALVERIN-1.2.0.exe","bytes":$bytes,"sha256":"$sha","minimumOs":"Windows 10",
 "minimumLive":"Live 11","url":"http://127.0.0.1:$port/dl/HALVERIN-1.2.0.exe"}}}}
JSON

/usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/site" > "$work/server.log" 2>&1 &
server=$!
for _ in $(seq 1 100); do
  curl -sf "http://127.0.0.1:$port/manifest.json" > /dev/null && break
  sleep 0.1
done

HOME="$work/home" "$bin/tolven-update-harness" "$work/data" "http://127.0.0.1:$port/manifest.json" \
  "$work/signing/anchors.pem" "$work/signing/crl.pem" || fail "the harness did not get a checked installer"

log="$work/data/tolven.log"
for line in "TOLVEN: updates: Version 1.1.0" "TOLVEN: updates: Checking" "TOLVEN: updates: Version 1.2.0 is ready"; do
  [ "$(grep -cF -- "$line" "$log")" = 1 ] || fail "\"$line\" is not in the log once"
done
grep -q "manifest.json?v=1.1.0&os=win&daw=" "$work/server.log" || fail "the manifest was not asked for with the query"

[ "$(jq -r .readyVersion "$work/data/update-install.json")" = 1.2.0 ] || fail "update-install.json: readyVersion"
[ "$(jq -r .readyFile "$work/data/update-install.json")" = HALVERIN-1.2.0.exe ] || fail "update-install.json: readyFile"
[ "$(jq -r .readySha256 "$work/data/update-install.json")" = "$sha" ] || fail "update-install.json: readySha256"
[ "$(jq -r .lastFailure "$work/data/update-install.json")" = none ] || fail "update-install.json: lastFailure"
[ "$(ls -A "$work/data/Updates")" = HALVERIN-1.2.0.exe ] || fail "Updates holds more than the installer: $(ls -A "$work/data/Updates")"
[ ! -e "$work/data/reopen-after-update" ] || fail "reopen-after-update is still there after the failed open"

# The program itself, in a home of its own: the updater starts and says so once.
mkdir -p "$work/program-home"
HOME="$work/program-home" XDG_CONFIG_HOME="$work/program-home/.config" XDG_RUNTIME_DIR="$work/program-home" \
  timeout 60 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash -c '
    "$1" & program=$!
    for _ in $(seq 1 300); do
      grep -qF "TOLVEN: updates:" "$HOME/.config/quorlin-halverin/tolven.log" 2>/dev/null && break
      sleep 0.1
    done
    sleep 1; kill -TERM $program; wait $program || true' _ "$bin/HALVERIN" > "$work/program.out" 2>&1 || true
program_log="$work/program-home/.config/quorlin-halverin/tolven.log"
[ "$(grep -cF "TOLVEN: updates: Version 1.1.0" "$program_log")" = 1 ] ||
  { cat "$program_log" "$work/program.out" >&2; fail "HALVERIN did not log its update state once"; }
echo "update end to end: passed"
