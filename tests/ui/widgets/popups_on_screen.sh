#!/bin/sh
# Runs ui_gallery's pop-up on this display under openbox, grabs the screen into $3 and then acts
# as the user does: "outside" presses on the gallery's window above the pop-up, "pressoutside"
# presses twice on the bare screen, a button held a moment each time.
gallery="$1"; popup="$2"; grab="$3"; act="$4"; typed="$5"
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
"$gallery" --popup "$popup" ${typed:+--type "$typed"} &
app=$!
sleep 3
import -window root "$grab"
case "$act" in
  outside) xdotool mousemove 640 500 mousedown 1; sleep 0.2; xdotool mouseup 1 ;;
  pressoutside)
    xdotool mousemove 20 20 mousedown 1; sleep 0.3; xdotool mouseup 1; sleep 0.3
    xdotool mousedown 1; sleep 0.3; xdotool mouseup 1 ;;
esac
sleep 1
kill $app $wm 2>/dev/null
wait $app 2>/dev/null
exit 0
