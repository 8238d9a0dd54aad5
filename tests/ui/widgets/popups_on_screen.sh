#!/bin/sh
# Runs ui_gallery's pop-up on this display under openbox, grabs the screen into $3 and then acts
# as the user does: "outside" presses on the gallery's window above the pop-up, "pressoutside"
# presses on the bare screen, the button held until the pop-up answered. "typename" types $5 on the
# keyboard as soon as the pop-up's window holds the focus, with no click on the field, grabs the
# screen (for a look only) and presses Return.
gallery="$1"; popup="$2"; grab="$3"; act="$4"; typed="$5"
openbox >/dev/null 2>&1 &
wm=$!
# A window mapped before the window manager runs is framed and moved when it comes, so a press
# at the place the program said would miss: wait for the manager first.
n=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || [ $n -gt 100 ]; do
  n=$((n + 1)); sleep 0.1
done
sleep 0.2
if [ "$act" = typename ]; then
  out=$(mktemp)
  "$gallery" --popup "$popup" >"$out" &
  app=$!
  # The sign: the focus in a window of the gallery's other than its main one.
  i=0
  while [ $i -lt 200 ]; do
    focused=$(xdotool getwindowfocus 2>/dev/null)
    if [ -n "$focused" ] && [ "$(xdotool getwindowname "$focused" 2>/dev/null)" != ui_gallery ] &&
      xdotool search --pid $app 2>/dev/null | grep -qx "$focused"; then
      break
    fi
    sleep 0.1; i=$((i + 1))
  done
  xdotool type --delay 40 "$typed"
  sleep 0.5
  import -window root "$grab"
  xdotool key Return
  i=0
  while [ $i -lt 150 ] && ! grep -q '^onDone' "$out"; do sleep 0.1; i=$((i + 1)); done
  kill $app $wm 2>/dev/null
  wait $app 2>/dev/null
  cat "$out"
  rm -f "$out"
  exit 0
fi
out=$(mktemp)
"$gallery" --popup "$popup" ${typed:+--type "$typed"} >"$out" &
app=$!
# Waits up to 30 s for a line the gallery prints (10 s for a press's answer).
said() {
  i=0
  while [ $i -lt "${2:-300}" ] && ! grep -q "$1" "$out"; do sleep 0.1; i=$((i + 1)); done
}
# The pop-up's window mapped (a second window of the gallery's on the screen), its rows reported
# when it has any, then a paint asked for and done: the grab shows the pop-up as painted.
i=0
while [ $i -lt 300 ] && [ "$(xdotool search --onlyvisible --pid $app 2>/dev/null | wc -l)" -lt 2 ]; do
  sleep 0.1; i=$((i + 1))
done
[ "$popup" = search ] && said '^at '
kill -USR1 $app
said '^painted'
import -window root "$grab"
# Each press is held until the gallery tells what it made of it: the picker sees the buttons by
# looking at them every few milliseconds, which a loaded machine may put off.
case "$act" in
  outside) xdotool mousemove 640 500 mousedown 1; said '^onDone'; xdotool mouseup 1 ;;
  pressoutside)
    xdotool mousemove 20 20
    for press in 1 2; do
      xdotool mousedown 1; said '^onClose' 100; xdotool mouseup 1
      grep -q '^onClose' "$out" && break
    done ;;
esac
kill $app $wm 2>/dev/null
wait $app 2>/dev/null
# The paint's sign was for this script only.
grep -v '^painted$' "$out"
rm -f "$out"
exit 0
