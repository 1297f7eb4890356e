# The X session the desktop suites share, sourced by them: a virtual X server of the suite's own
# with a window manager on it, a work folder removed at the end, and the helpers that find
# windows by their exact titles, read them back, click, and take pictures.
# Needs Xvfb, openbox, xdotool, xprop/xwininfo and ImageMagick's import.
bin=${TEKLIFO_BINARY_DIR:?TEKLIFO_BINARY_DIR names the build folder}
src=${TEKLIFO_SOURCE_DIR:?TEKLIFO_SOURCE_DIR names the source folder}
shots="$bin/desktop-screens"
work=$(mktemp -d)
passed=0
failed=0
pids=()

cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

pass() { passed=$((passed + 1)); echo "ok: $1"; }
fail() { failed=$((failed + 1)); echo "FAIL: $1"; }
check() { # check WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then pass "$1"; else fail "$1: expected '$2', got '$3'"; fi
}

# A LANG naming a locale the machine has not generated leaves the program writing window titles as
# Latin-1 and the X tools escaping what they read: the suite then runs in one that always exists.
if [ -n "$(locale 2>&1 >/dev/null)" ]; then
  echo "the locale '${LC_ALL:-${LANG:-}}' is missing here: using C.UTF-8"
  export LC_ALL=C.UTF-8
fi

# --- an X server of our own on a free display, and a window manager on it
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
export QT_QPA_PLATFORM=xcb
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done

# --- waiting for windows by their exact titles, and reading them back from the X server
window() { # window TITLE [SECONDS]: the id of the visible window with that exact title
  local title=$1 tries=$(( ${2:-10} * 20 )) id
  for _ in $(seq "$tries"); do
    # Every visible window, its title read as UTF-8: xdotool's own match goes through the locale's
    # encoding, which can't hold a dash like the one between a dialog's title and the program's.
    for id in $(xdotool search --onlyvisible --name "" 2>/dev/null); do
      [ "$(title_of "$id")" = "$title" ] && { echo "$id"; return 0; }
    done
    sleep 0.05
  done
  return 1
}
shown() { # shown TITLE: whether a visible window has that exact title now
  local id
  for id in $(xdotool search --onlyvisible --name "" 2>/dev/null); do
    [ "$(title_of "$id")" = "$1" ] && return 0
  done
  return 1
}
gone() { # gone TITLE: waits until no visible window has that title
  for _ in $(seq 200); do
    shown "$1" || return 0
    sleep 0.05
  done
  return 1
}
title_of() { xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }
# The frame's top-left corner and its size: the client area grown by the frame the manager drew.
frame_of() {
  local x y w h l r t b
  x=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print $4}')
  y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y/ {print $4}')
  w=$(xwininfo -id "$1" | awk '/Width:/ {print $2}')
  h=$(xwininfo -id "$1" | awk '/Height:/ {print $2}')
  read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
shot() { import -window "$1" "$shots/$2.png" 2>/dev/null || fail "screenshot $2"; }
click() { xdotool mousemove --window "$main" "$1" "$2" click 1; sleep 0.15; }
close_active() { xdotool key --clearmodifiers alt+F4; }
# The suite's end: where the pictures are, the counts, and its exit status.
finish() {
  echo "screens: $shots"
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
