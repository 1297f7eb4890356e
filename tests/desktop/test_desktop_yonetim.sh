#!/usr/bin/env bash
# Teklifo Yönetim on a real X server with a window manager, as a dealer uses it: its title, every
# page chosen from the keyboard with a picture of each kept in the build folder, and the window
# at the smallest screen it is made for.
set -uo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/x-session.sh"

# --- a shop's folder: a small demo catalogue with a few quotations kept, settings of the run's own
mkdir -p "$shots" "$work/run" "$work/config"
export XDG_CONFIG_HOME="$work/config"
"$bin/teklifo-katalog" demo "$work/run/Data.mdb" --adet 3 >/dev/null
(cd "$work/run" && "$bin/tests/hardening_worker" keep 3 Mağaza) >/dev/null ||
  fail "the quotations to show were not kept"
(cd "$work/run" && exec "$bin/teklifo-yonetim") >"$work/yonetim.log" 2>&1 &
program=$!
pids+=($program)

main=$(window "Teklifo Yönetim" 20) || { fail "the window did not open"; cat "$work/yonetim.log"; exit 1; }
pass "window title 'Teklifo Yönetim'"

# Every page from the keyboard, each pictured once its reading has ended.
page_shot() { # page_shot KEY NAME
  xdotool key --window "$main" --clearmodifiers "$1"
  sleep 1
  shot "$main" "Yonetim-$2"
}
page_shot ctrl+1 Teklifler
page_shot ctrl+2 Yedekler
page_shot ctrl+3 Katalog

# The smallest screen it is made for: the window fits, and the page still shows whole.
xdotool windowsize "$main" 1018 740
sleep 0.5
read -r _ _ w h < <(frame_of "$main")
[ "$w" -le 1024 ] && [ "$h" -le 768 ] && pass "the window fits 1024×768 (${w}×${h})" ||
  fail "the window does not fit 1024×768: ${w}×${h}"
page_shot ctrl+1 Teklifler-1024x768

close_active
for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.05; done
kill -0 "$program" 2>/dev/null && fail "Alt+F4 did not end the program"
finish
