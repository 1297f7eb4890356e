#!/usr/bin/env bash
# The real program on a real X server with a window manager: what only a desktop shows. Title
# bars, where dialogs open on their first and third showing, the focus after "Pc Hazırla", keys
# typed then leaving the catalogue untouched, the captions at the fonts an X session gives, and a
# picture of every window kept in the build folder.
# Needs Xvfb, openbox, xdotool, xprop/xwininfo and ImageMagick's import.
set -uo pipefail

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
    for id in $(xdotool search --onlyvisible --name "$title" 2>/dev/null); do
      [ "$(title_of "$id")" = "$title" ] && { echo "$id"; return 0; }
    done
    sleep 0.05
  done
  return 1
}
gone() { # gone TITLE: waits until no visible window has that title
  for _ in $(seq 200); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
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

# --- the program in a folder of its own, with a small demo catalogue; the company file goes
# beside the executable, so the executable is copied there too
mkdir -p "$shots" "$work/run"
cp "$bin/teklifo" "$work/run/"
cp -r "$src/assets/Btn" "$work/run/Btn"
"$bin/teklifo-katalog" demo "$work/run/Data.mdb" --adet 3 >/dev/null
"$bin/teklifo-katalog" export hepsi "$work/before.csv" "$work/run/Data.mdb" >/dev/null
(cd "$work/run" && exec ./teklifo) >"$work/teklifo.log" 2>&1 &
program=$!
pids+=($program)

main=$(window " Teklifo 2.7" 20) || { fail "the main window did not open"; cat "$work/teklifo.log"; exit 1; }
pass "main window title ' Teklifo 2.7'"
shot "$main" Form1

# Places in the main window's client area (the command box and the editor's controls).
veri_girisi=(622 301) firma=(622 333) hakkinda=(622 397) cikis=(622 429) cevir=(622 197)
pc_hazirla=(82 180) veri_sil=(186 180) model_field=(406 180) nav_delete=(575 204)

# The first key in the focused first selector starts type-ahead: a model is picked, the total is
# no longer zero and the conversion button is enabled, so the rate dialog opens.
xdotool type --delay 30 "in"
sleep 0.2
shot "$main" Form1-typeahead

read -r mx my mw mh < <(frame_of "$main")
centre_of() { # the frame position that centres a frame of that size over the main window
  echo "$((mx + (mw - $1) / 2)) $((my + (mh - $2) / 2))"
}

# Each dialog: its title, and its place on the first and the third showing.
dialog_places() { # dialog_places TITLE X Y [fixed X Y]
  local title=$1 bx=$2 by=$3 fixed=${4:-} n id x y w h want
  for n in 1 2 3; do
    click "$bx" "$by"
    id=$(window "$title") || { fail "'$title' did not open (showing $n)"; return; }
    read -r x y w h < <(frame_of "$id")
    if [ -n "$fixed" ]; then want=$fixed; else want=$(centre_of "$w" "$h"); fi
    [ "$n" = 1 ] && { check "title '$title'" "$title" "$(title_of "$id")"; shot "$id" "$(echo "$title" | tr -d ' !')"; }
    [ "$n" != 2 ] && check "'$title' at its place on showing $n" "$want" "$x $y"
    close_active
    gone "$title" || fail "'$title' did not close"
  done
}
dialog_places "Kur Girişi" "${cevir[@]}" "386 204"
# From the keyboard alone: Enter in the rate field converts, as "Çevir" does, and closes the dialog.
click "${cevir[@]}"
if window "Kur Girişi" >/dev/null; then
  xdotool key Return
  if gone "Kur Girişi"; then pass "Enter in 'Kur Girişi' converts"; else fail "Enter in 'Kur Girişi' did not convert"; close_active; gone "Kur Girişi"; fi
else
  fail "'Kur Girişi' did not open for Enter"
fi
dialog_places " Hakkında" "${hakkinda[@]}"
dialog_places "FrmPrintAyar" "${firma[@]}"

# The editor: the bulk deletion dialog and the delete question keep their exact titles.
click "${veri_girisi[@]}"
shot "$main" Form1-editor
dialog_places "Veri Sil" "${veri_sil[@]}"
click "${nav_delete[@]}"
if box=$(window "Doğrula"); then
  check "title 'Doğrula'" "Doğrula" "$(title_of "$box")"
  shot "$box" Dogrula
  xdotool key Escape
  gone "Doğrula" || fail "'Doğrula' did not close"
else
  fail "'Doğrula' did not open"
fi

# "Pc Hazırla" with the focus in the model field: the focus goes to the first selector, so keys
# typed then never reach the hidden field and the catalogue stays as it was.
click "${model_field[@]}"
click "${pc_hazirla[@]}"
xdotool type --delay 30 "ZZZ"
click "${veri_girisi[@]}"
click "${pc_hazirla[@]}"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 30 "in"
sleep 0.2
click "${cevir[@]}"
if id=$(window "Kur Girişi" 5); then
  pass "after 'Pc Hazırla' the first selector has the focus and type-ahead picks"
  close_active
  gone "Kur Girişi"
else
  fail "after 'Pc Hazırla' the keys did not reach the first selector"
fi
click "${cikis[@]}"
for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.05; done
kill -0 "$program" 2>/dev/null && fail "Çıkış did not end the program"
"$bin/teklifo-katalog" export hepsi "$work/after.csv" "$work/run/Data.mdb" >/dev/null
if cmp -s "$work/before.csv" "$work/after.csv"; then
  pass "keys typed after 'Pc Hazırla' left Data.mdb unchanged"
else
  fail "Data.mdb changed: $(diff "$work/before.csv" "$work/after.csv" | head -5)"
fi

# The captions of every window at the fonts this X session gives.
if "$bin/tests/test_captions" >"$work/captions.log" 2>&1; then
  pass "captions fit under X"
else
  fail "captions under X: $(grep -A3 Failure "$work/captions.log" | head -12)"
fi

echo "screens: $shots"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
