#!/bin/sh
# Works the face by the pointer on this display, as a user does, and grabs the screen.
# 1. HALVERIN itself: the pointer on the close button shades it ($4/close-on.png) and leaving it
#    clears the shade ($4/close-off.png).
# 2. face_demo with the state $3 playing at -12 dB and the tuner on A4 12 cents sharp: the pointer
#    over the meter shows the readout under it ($4/ring-on.png) and moving off takes it away
#    ($4/ring-off.png); then a click on mute, the hear pill moved 2 px (a click) and 6 px (a
#    window drag), a wheel turn over the list and row 0 dragged below row 1.
# 3. face_demo with the long list $5, turned two wheel steps down over it; then its first row held
#    while a wheel step scrolls the list under it.
# 4. face_demo folded to the strip with the same tuner ($4/strip.png).
# Prints "halverin <x> <y>" (its window's place), face_demo's lines, the long list's "scroll <y>"
# lines, the held row's "held onRowMoved ..." line, then "strip <x> <y>" and "striplevel <x> <y>"
# (the strip's level slider zone).
halverin="$1"; demo="$2"; state="$3"; grabs="$4"; many="$5"
out=$(mktemp)
trap 'rm -f "$out"' EXIT

waitFor() { # pattern
  n=0
  while ! grep -q "$1" "$out"; do
    n=$((n + 1)); [ $n -gt 200 ] && { echo "timed out waiting for $1"; return 1; }
    sleep 0.1
  done
}
centre() { # zone key: x y of its centre on the screen
  set -- $(grep "^zone $1 " "$out" | head -1)
  echo $(($3 + $5 / 2)) $(($4 + $6 / 2))
}
stopDemo() { kill "$1" 2>/dev/null; wait "$1" 2>/dev/null; }

# 1. The program's close button.
"$halverin" >/dev/null 2>&1 &
app=$!
n=0; id=""
while [ -z "$id" ] && [ $n -lt 200 ]; do
  id=$(xdotool search --onlyvisible --pid $app --name '^HALVERIN$' 2>/dev/null | head -1)
  n=$((n + 1)); sleep 0.1
done
if [ -n "$id" ]; then
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$id")"
  echo "halverin $X $Y"
  # The close button's box is (355, 10, 30, 30) on the 404 px face. A busy machine paints late, so
  # each grab is taken again (the pointer nudged a pixel) until the button's corner has changed
  # from the face's plain colour, or stays as it is after 8 s for the case to judge.
  grabUntil() { # file x y: "shaded" or "clear"
    n=0
    while :; do
      xdotool mousemove $(($2 + n % 2)) "$3"; sleep 0.3
      import -window root "$grabs/$1"
      corner=$(convert "$grabs/$1" -format "%[pixel:p{$((X + 358)),$((Y + 13))}]" info:- 2>/dev/null)
      plain=$(convert "$grabs/$1" -format "%[pixel:p{$((X + 200)),$((Y + 400))}]" info:- 2>/dev/null)
      case "$4" in
        shaded) [ "$corner" != "$plain" ] && return 0 ;;
        clear) [ "$corner" = "$plain" ] && return 0 ;;
      esac
      n=$((n + 1)); [ $n -ge 25 ] && return 0
    done
  }
  grabUntil close-on.png $((X + 370)) $((Y + 25)) shaded
  grabUntil close-off.png $((X + 200)) $((Y + 400)) clear
else
  echo "no HALVERIN window"
fi
stopDemo $app

# 2. The ring panel's readout, then the pointer's gestures.
"$demo" --state "$state" --level -12 --tuner A4:12 >"$out" 2>&1 &
app=$!
waitFor '^zone name:0' || { stopDemo $app; cat "$out"; exit 0; }
set -- $(grep '^face ' "$out" | head -1); fx=$2; fy=$3
# The meter stands at x 326 from y 106 in the normal window.
xdotool mousemove $((fx + 329)) $((fy + 170)); sleep 0.8
import -window root "$grabs/ring-on.png"
xdotool mousemove $((fx + 200)) $((fy + 30)); sleep 0.8
import -window root "$grabs/ring-off.png"

set -- $(centre mute); xdotool mousemove "$1" "$2" click 1; sleep 0.3
# The hear pill: moved 2 px it is a click; moved 6 px it drags the window.
set -- $(centre hear); hx=$1; hy=$2
xdotool mousemove "$hx" "$hy" mousedown 1; sleep 0.1
xdotool mousemove $((hx + 2)) "$hy"; sleep 0.1; xdotool mouseup 1; sleep 0.3
xdotool mousemove "$hx" "$hy" mousedown 1; sleep 0.1
xdotool mousemove $((hx + 4)) "$hy"; sleep 0.05; xdotool mousemove $((hx + 6)) "$hy"; sleep 0.1
xdotool mouseup 1; sleep 0.3
set -- $(centre name:0); xdotool mousemove "$1" "$2" click 5; sleep 0.3
# Pressed on the first row's name, moved down past the second row's middle in small steps.
x=$1; y=$2
xdotool mousemove "$x" "$y" mousedown 1; sleep 0.1
for d in 2 6 12 20 30 40 50; do xdotool mousemove "$x" $((y + d)); sleep 0.05; done
sleep 0.1; xdotool mouseup 1; sleep 0.5
stopDemo $app
cat "$out"

# 3. A list longer than its room: two wheel steps down over it, each printing where it stands.
# Each demo starts on an emptied file: the shell truncates it only once the child runs, and a
# look before that would find the last demo's lines.
: >"$out"
"$demo" --state "$many" >"$out" 2>&1 &
app=$!
if waitFor '^zone name:0 '; then
  set -- $(grep '^zone name:0 ' "$out" | head -1)
  xdotool mousemove $(($3 + $5 / 2)) $(($4 + $6 / 2)); sleep 0.2
  xdotool click 5; waitFor '^scroll '
  xdotool click 5; n=0
  while [ "$(grep -c '^scroll ' "$out")" -lt 2 ] && [ $n -lt 100 ]; do n=$((n + 1)); sleep 0.1; done
fi
stopDemo $app
grep '^scroll ' "$out"

# 3b. The long list again: the first row held 10 px down while a wheel step scrolls the list on
#     under it, then let go. Prints the move it reports as "held <line>".
: >"$out"
"$demo" --state "$many" >"$out" 2>&1 &
app=$!
if waitFor '^zone name:0 '; then
  set -- $(grep '^zone name:0 ' "$out" | head -1)
  x=$(($3 + $5 / 2)); y=$(($4 + $6 / 2))
  xdotool mousemove "$x" "$y" mousedown 1; sleep 0.1
  for d in 2 6 10; do xdotool mousemove "$x" $((y + d)); sleep 0.05; done
  xdotool click 5; waitFor '^scroll '
  xdotool mousemove "$x" $((y + 11)); sleep 0.1; xdotool mouseup 1; waitFor '^onRowMoved'
fi
stopDemo $app
grep '^onRowMoved' "$out" | sed 's/^/held /'

# 4. The strip with the tuner.
: >"$out"
"$demo" --state "$state" --mode strip --level -12 --tuner A4:12 >"$out" 2>&1 &
app=$!
waitFor '^face ' && sleep 0.8
set -- $(grep '^face ' "$out" | head -1)
echo "strip $2 $3"
set -- $(grep '^zone level ' "$out" | head -1)
echo "striplevel $3 $4"
import -window root "$grabs/strip.png"
stopDemo $app
exit 0
