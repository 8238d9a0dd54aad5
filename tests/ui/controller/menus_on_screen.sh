#!/bin/sh
# Runs menus_demo on this display under openbox and acts as the user does: opens the plug-in
# search from the add row, types "fab" and takes the first result; opens a row's menu, presses on
# the bare screen, opens it again and presses on its own row; folds to the strip and drops the
# chain down. Grabs the screen into $3 (the search), $4 (the row menu) and $5 (the drop-down). Prints the demo's lines and what xwininfo says of the pop-up.
demo="$1"; state="$2"; searchGrab="$3"; menuGrab="$4"; dropGrab="$5"
out=$(mktemp)
trap 'rm -f "$out"' EXIT

waitFor() { # pattern [count]
  n=0
  while [ "$(grep -c "$1" "$out")" -lt "${2:-1}" ]; do
    n=$((n + 1)); [ $n -gt 150 ] && { echo "timed out waiting for $1"; return 1; }
    sleep 0.1
  done
}
centre() { # zone key: x y of its centre
  set -- $(grep "^zone $1 " "$out" | head -1)
  echo $(($3 + $5 / 2)) $(($4 + $6 / 2))
}
press() { xdotool mousemove "$1" "$2" mousedown 1; sleep 0.1; xdotool mouseup 1; }
# A click on the face until the pattern's count is reached. The controller's refresh shows its own
# state (no rows) until this demo shows the file's again: a click whose release falls between the
# two finds its row gone and does nothing, so once the state was shown anew since the press and
# nothing came of it in 2 s, the click goes again, and is said.
clickUntil() { # x y pattern count
  restored=$(grep -c '^state restored' "$out")
  press "$1" "$2"
  n=0
  while [ "$(grep -c "$3" "$out")" -lt "$4" ]; do
    n=$((n + 1)); [ $n -gt 150 ] && { echo "timed out waiting for $3"; return 1; }
    if [ $n -gt 20 ] && [ "$(grep -c '^state restored' "$out")" -gt "$restored" ]; then
      echo "retry: the rows were shown anew under the click at $1 $2"
      restored=$(grep -c '^state restored' "$out")
      n=0
      press "$1" "$2"
    fi
    sleep 0.1
  done
}

openbox >/dev/null 2>&1 &
wm=$!
# A window mapped before the window manager runs is framed and moved when it comes, so a press
# at the place the program said would miss: wait for the manager first.
n=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || [ $n -gt 100 ]; do
  n=$((n + 1)); sleep 0.1
done
sleep 0.2
"$demo" --state "$state" >"$out" 2>&1 &
app=$!

waitFor '^zone name:0' || exit 0
set -- $(centre add); clickUntil "$1" "$2" '^search [0-9]' 1
xid=$(grep '^search [0-9]' "$out" | head -1 | cut -d' ' -f2)
n=0; while [ "$(xdotool getwindowfocus 2>/dev/null)" != "$xid" ] && [ $n -lt 50 ]; do n=$((n + 1)); sleep 0.1; done
xdotool type --delay 60 fab
sleep 0.3
import -window root "$searchGrab"
xdotool key Return
waitFor '^chosen'
waitFor '^search gone'

# A row's menu: a press on the bare screen closes it and chooses nothing.
set -- $(centre name:0); row="$1 $2"; clickUntil $row '^popup [0-9]' 1
xid=$(grep '^popup [0-9]' "$out" | head -1 | cut -d' ' -f2)
sleep 0.3
import -window root "$menuGrab"
echo "before: $(xwininfo -id "$xid" 2>&1 | grep -o 'Map State: [A-Za-z]*')"
press 1250 1000
waitFor '^popup gone'
echo "after: $(xwininfo -id "$xid" 2>&1 | grep -o 'Map State: [A-Za-z]*\|No such window')"

# Opened again, then a press on its own row closes it and the click doesn't bring it back.
clickUntil $row '^popup [0-9]' 2
clickUntil $row '^popup gone' 2
# On a busy display the closing press can end in the pop-up itself; the face then hears no click.
n=0
while ! grep -q 'row menu held back' "$out"; do
  n=$((n + 1)); [ $n -gt 20 ] && { echo "row press unseen"; break; }
  sleep 0.1
done

# Folded to the strip by its own button, the chain zone drops the chain down under the strip; a
# press on the chain zone closes it and that click doesn't open it again; the next one does.
set -- $(centre minify); press "$1" "$2"
waitFor '^zone chain'
set -- $(centre chain); chain="$1 $2"; clickUntil $chain '^dropdown [0-9]' 1
xid=$(grep '^dropdown [0-9]' "$out" | head -1 | cut -d' ' -f2)
sleep 0.3
import -window root "$dropGrab"
echo "dropdown top: $(xwininfo -id "$xid" | sed -n 's/.*Absolute upper-left Y: *//p')"
clickUntil $chain '^dropdown gone' 1
waitFor 'chain toggled closed'
clickUntil $chain '^dropdown [0-9]' 2
waitFor 'chain toggled open'

kill $app $wm 2>/dev/null
wait $app 2>/dev/null
cat "$out"
exit 0
