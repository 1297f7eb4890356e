#!/usr/bin/env bash
# Teklifo Yönetim on a real X server with a window manager, as a dealer uses it: its title, every
# page chosen from the keyboard with a picture of each kept in the build folder, a kept quotation
# given its customer and sent as the customer's PDF, a distributor's list chosen in the file dialog
# and written into the catalogue, and the window at the smallest screen it is made for.
set -uo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/x-session.sh"

# A Turkish keyboard, as a dealer's is: ı, ş, ç are keys of their own, so that what is typed and
# the mnemonics on those letters arrive as they would from a person.
setxkbmap tr || fail "no Turkish keyboard layout"

# --- a shop's folder: a small demo catalogue with a few quotations kept, settings of the run's own
mkdir -p "$shots" "$work/run" "$work/config"
export XDG_CONFIG_HOME="$work/config"
"$bin/teklifo-katalog" demo "$work/run/Data.mdb" --adet 3 >/dev/null
(cd "$work/run" && "$bin/tests/hardening_worker" keep 3 Mağaza) >/dev/null ||
  fail "the quotations to show were not kept"
(cd "$work/run" && exec "$bin/teklifo-yonetim") >"$work/yonetim.log" 2>&1 &
program=$!
pids+=($program)

# Dialogs carry the program's name after their own in the title bar.
of_program() { echo "$1 — Teklifo Yönetim"; }
main=$(window "Teklifo Yönetim" 20) || { fail "the window did not open"; cat "$work/yonetim.log"; exit 1; }
pass "window title 'Teklifo Yönetim'"

# Every page from the keyboard, each pictured once its reading has ended.
page_shot() { # page_shot KEY NAME
  xdotool key --window "$main" --clearmodifiers "$1"
  sleep 1
  shot "$main" "Yonetim-$2"
}
page_shot ctrl+1 Teklifler
page_shot ctrl+2 Fiyat-listesi
page_shot ctrl+3 Kur
page_shot ctrl+4 Yedekler
page_shot ctrl+5 Katalog

# --- a kept quotation opened, its customer written in and saved, its PDF for the customer written
xdotool key --window "$main" --clearmodifiers ctrl+1
sleep 1
xdotool key --clearmodifiers alt+m
xdotool type --delay 20 "Deniz Yılmaz"
xdotool key --clearmodifiers alt+e
xdotool type --delay 20 "0532 111 22 33"
xdotool key --clearmodifiers alt+d
sleep 1
shot "$main" Yonetim-Teklifler-musteri
xdotool key --clearmodifiers alt+ccedilla
if dialog=$(window "$(of_program "PDF olarak kaydet")" 10); then
  shot "$dialog" Yonetim-PDF-olarak-kaydet
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 10 "$work/musteri.pdf"
  xdotool key Return
  gone "$(of_program "PDF olarak kaydet")" || fail "the save dialog did not close"
  for _ in $(seq 100); do [ -s "$work/musteri.pdf" ] && break; sleep 0.05; done
  pdftoppm -png -r 70 -singlefile "$work/musteri.pdf" "$shots/Yonetim-Musteri-PDF" 2>/dev/null
  text=$(pdftotext -layout "$work/musteri.pdf" - 2>/dev/null)
  case "$text" in
    *"Deniz Yılmaz"*"0532 111 22 33"*) pass "the customer's PDF names the customer and the telephone" ;;
    *) fail "the customer's PDF: $(echo "$text" | head -12)" ;;
  esac
  case "$text" in
    *"Geçerlilik: 15 gün"*) pass "the customer's PDF says how long it holds" ;;
    *) fail "no validity in the customer's PDF" ;;
  esac
else
  fail "'Müşteri için PDF…' asked for no file"
fi

# --- a distributor's list chosen by its dialog, compared, and written after the question
{
  printf 'Kategori;Ürün Adı;Fiyat\r\n'
  printf 'İşlemci;Intel Pentium 4 2.8 GHz 800 FSB 1 MB Kutulu;185\r\n'
  printf 'İşlemci;Intel Core 2 Duo E6600 Kutulu;310,50\r\n'
} >"$work/liste.csv"
xdotool key --window "$main" --clearmodifiers ctrl+2
sleep 0.5
xdotool key --clearmodifiers alt+d
if dialog=$(window "$(of_program "Fiyat listesi seç")" 10); then
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 10 "$work/liste.csv"
  xdotool key Return
  gone "$(of_program "Fiyat listesi seç")" || fail "the file dialog did not close"
  sleep 2
  shot "$main" Yonetim-Fiyat-listesi-karsilastirma
  xdotool key --clearmodifiers alt+u
  if box=$(window "$(of_program "Doğrula")" 10); then
    shot "$box" Yonetim-Fiyat-listesi-soru
    xdotool key Return
    gone "$(of_program "Doğrula")"
    sleep 2
    shot "$main" Yonetim-Fiyat-listesi-uygulandi
  else
    fail "'Uygula' asked nothing"
  fi
else
  fail "'Dosya seç…' opened no file dialog"
fi
"$bin/teklifo-katalog" export islemci "$work/after.csv" "$work/run/Data.mdb" >/dev/null
check "the changed price written" "1" "$(grep -c '^Intel Pentium 4 2.8 GHz 800 FSB 1 MB Kutulu;185' "$work/after.csv")"
check "the new model added" "1" "$(grep -c '^Intel Core 2 Duo E6600 Kutulu;310,5' "$work/after.csv")"
ls "$work/run/Yedekler"/otomatik-* >/dev/null 2>&1 && pass "a backup was taken before the update" ||
  fail "no backup before the update"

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
