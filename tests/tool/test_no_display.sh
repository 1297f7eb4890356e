#!/usr/bin/env bash
# The companion tool runs on a server or from cron, where there is no display: neither its binary
# (DT_NEEDED) nor any library loaded with it needs Qt Gui, Qt Widgets, X11, xcb, GL or EGL. The
# desktop program, read the same way, does need Qt Widgets: proof that the reading sees something.
# Usage: test_no_display.sh TOOL PROGRAM
set -euo pipefail
export LC_ALL=C
tool=$1 program=$2

fail() {
    echo "HATA: $*" >&2
    exit 1
}
needed() { # BINARY: its DT_NEEDED entries, one a line
    readelf --dynamic --wide "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'
}
loaded() { # BINARY: every library the loader maps for it
    ldd "$1" | awk '{ print $1 }'
}
display='^lib(Qt6Gui|Qt6Widgets|Qt6OpenGL|X11|xcb|GL|EGL|OpenGL)[.-]'

tool_needs=$(needed "$tool")
grep -q '^libQt6Core\.' <<<"$tool_needs" || fail "aracın bağlı olduğu kütüphaneler okunamadı: $tool_needs"
if grep -E "$display" <<<"$tool_needs"; then fail "aracın kendisi bir ekran kütüphanesine bağlı"; fi
tool_loads=$(loaded "$tool")
if grep -E "$display" <<<"$tool_loads"; then fail "aracın yüklediği kütüphaneler arasında ekran kütüphanesi var"; fi

program_needs=$(needed "$program")
grep -q '^libQt6Widgets\.' <<<"$program_needs" || fail "teklifo Qt Widgets'a bağlı görünmüyor: $program_needs"
echo "araç ekransız; bağlı olduğu kütüphaneler: $(tr '\n' ' ' <<<"$tool_needs")"
