#!/bin/sh
# What face_demo says with nothing pointed at, and with the pointer on a zone, grabbed from this
# display: $1 face_demo, $2 the state, $3 the grabs' folder.
# idle.png: nothing pointed at (the tip line repeats the delay sentence); mute.png: the pointer on
# the mute button (its help on the tip line); left.png: the pointer gone again.
# Prints face_demo's lines, then "tip <mean>" for each grab (the tip line's mean grey).
demo="$1"; state="$2"; grabs="$3"
out=$(mktemp)
trap 'rm -f "$out"' EXIT

waitFor() { # pattern
  n=0
  while ! grep -q "$1" "$out"; do
    n=$((n + 1)); [ $n -gt 300 ] && { echo "timed out waiting for $1"; return 1; }
    sleep 0.1
  done
}
tipMean() { # grab: the mean of the tip line's box (19, 650, 366, 44 on the face)
  convert "$1" -crop "366x44+$((fx + 19))+$((fy + 650))" +repage -colorspace gray -format "%[fx:mean]" info:- 2>/dev/null
}
# Grabs until the tip line's mean is not $3 ("differs") or is $3 ("equals"), 10 s at most.
grabUntil() { # file pointer-x pointer-y differs|equals value
  n=0
  while :; do
    xdotool mousemove $(($2 + n % 2)) "$3"; sleep 0.3
    import -window root "$grabs/$1"
    mean=$(tipMean "$grabs/$1")
    case "$4" in
      differs) [ -n "$mean" ] && [ "$mean" != "$5" ] && break ;;
      equals) [ "$mean" = "$5" ] && break ;;
    esac
    n=$((n + 1)); [ $n -ge 30 ] && break
  done
  echo "tip $mean"
}

"$demo" --state "$state" >"$out" 2>&1 &
app=$!
waitFor '^zone mute ' || { kill $app; cat "$out"; exit 0; }
set -- $(grep '^face ' "$out" | head -1); fx=$2; fy=$3
# A blank tip line is the background's grey: wait for the delay sentence to be painted.
import -window root "$grabs/blank.png"
background=$(convert "$grabs/blank.png" -crop "366x1+$((fx + 19))+$((fy + 645))" +repage -colorspace gray -format "%[fx:mean]" info:-)
grabUntil idle.png $((fx + 200)) $((fy + 30)) differs "$background"
idle=$mean
set -- $(grep '^zone mute ' "$out" | head -1)
grabUntil mute.png $(($3 + $5 / 2)) $(($4 + $6 / 2)) differs "$idle"
grabUntil left.png $((fx + 200)) $((fy + 30)) equals "$idle"
kill $app 2>/dev/null; wait $app 2>/dev/null
rm -f "$grabs/blank.png"
cat "$out"
exit 0
