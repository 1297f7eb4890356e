#!/usr/bin/env bash
# The real program on a real X server with a window manager: what only a desktop shows. Title
# bars, where dialogs open on their first and third showing, the focus after "Pc Hazırla", keys
# typed then leaving the catalogue untouched, the captions at the fonts an X session gives, and a
# picture of every window kept in the build folder.
# Needs Xvfb, openbox, xdotool, xprop/xwininfo and ImageMagick's import.
set -uo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/x-session.sh"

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

finish
