#!/usr/bin/env bash
# The Debian package as a user gets it: made by CPack from this build, checked with Debian's own
# tools, unpacked into a temporary root and started there through the menu's launcher, twice,
# with a fresh HOME and the probe (probe.cpp) reporting from inside the program.
# Usage: test-package.sh BUILD_DIR SOURCE_DIR PROBE_LIBRARY
set -euo pipefail
export LC_ALL=C.UTF-8
build=$(realpath "$1") source=$(realpath "$2") probe=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "HATA: $*" >&2
    exit 1
}
expect_line() { # FILE LINE: the file holds the whole line
    grep -qxF -- "$2" "$1" || { cat "$1" >&2; fail "'$2' bekleniyordu"; }
}

# --- the package
cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack"; }
debs=("$work"/out/teklifo_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then fail "tek bir .deb bekleniyordu: ${debs[*]}"; fi
deb=${debs[0]}
echo "paket: $(basename "$deb"), $(stat -c %s "$deb") bayt"

dpkg-deb --info "$deb" >"$work/info"
expect_line "$work/info" " Package: teklifo"
expect_line "$work/info" " Architecture: $(dpkg --print-architecture)"
# dpkg-shlibdeps found the libraries the programs link to.
depends=$(sed -n 's/^ Depends: //p' "$work/info")
for library in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libsqlcipher0 libzip4; do
    [[ ", $depends," == *", $library "* ]] || fail "Depends: $library yok ($depends)"
done

# Debian's own judgement: any error or warning fails (an override only with its reason written).
lintian --fail-on error,warning --no-tag-display-limit "$deb" >"$work/lintian" 2>&1 ||
    { cat "$work/lintian" >&2; fail "lintian"; }

# Exactly these files, owned by root, programs executable, nothing else (no test programs).
{
    printf '%s\n' ./usr/bin/teklifo ./usr/bin/teklifo-baslat ./usr/bin/teklifo-katalog ./usr/bin/teklifo-yonetim \
        ./usr/share/applications/teklifo.desktop ./usr/share/applications/teklifo-yonetim.desktop \
        ./usr/share/man/man1/teklifo.1.gz ./usr/share/man/man1/teklifo-baslat.1.gz \
        ./usr/share/man/man1/teklifo-katalog.1.gz ./usr/share/man/man1/teklifo-yonetim.1.gz \
        ./usr/share/metainfo/org.example.teklifo.metainfo.xml \
        ./usr/share/doc/teklifo/copyright ./usr/share/doc/teklifo/changelog.gz \
        ./usr/share/doc/teklifo/KULLANIM.md
    for picture in "$source"/docs/kullanim/*.png; do echo "./usr/share/doc/teklifo/kullanim/$(basename "$picture")"; done
    for size in 16 32 48 64 128 256; do echo "./usr/share/icons/hicolor/${size}x$size/apps/teklifo.png"; done
    for picture in "$source"/assets/Btn/*.bmp; do echo "./usr/share/teklifo/Btn/$(basename "$picture")"; done
} | sort >"$work/expected"
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | sort -k3 >"$work/contents"
awk '{ print $3 }' "$work/contents" | diff -u "$work/expected" - || fail "paketin dosyaları beklenenden farklı"
awk '$2 != "root/root" || ($3 ~ /usr\/bin\// ? $1 != "-rwxr-xr-x" : $1 != "-rw-r--r--")' "$work/contents" |
    grep . && fail "sahibi ya da izinleri yanlış dosyalar"

root=$work/root
dpkg-deb -x "$deb" "$root"
for program in teklifo teklifo-katalog teklifo-yonetim; do
    file -b "$root/usr/bin/$program" | grep -q "not stripped" && fail "$program soyulmamış (strip)"
done
for entry in teklifo teklifo-yonetim; do
    desktop-file-validate "$root/usr/share/applications/$entry.desktop" || fail "desktop-file-validate $entry"
done
appstreamcli validate --no-net "$root/usr/share/metainfo/org.example.teklifo.metainfo.xml" >"$work/appstream" 2>&1 ||
    { cat "$work/appstream" >&2; fail "appstreamcli validate"; }
expect_line "$root/usr/share/applications/teklifo.desktop" "Exec=teklifo-baslat"
expect_line "$root/usr/share/applications/teklifo-yonetim.desktop" "Exec=teklifo-baslat --yonetim"
expect_line "$root/usr/share/applications/teklifo-yonetim.desktop" "Name=Teklifo Yönetim"

# The launcher takes --yonetim alone: anything else stops it before it makes the data folder.
if env -i PATH=/usr/bin:/bin HOME="$work/nohome" "$root/usr/bin/teklifo-baslat" --bilinmeyen 2>"$work/unknown"; then
    fail "teklifo-baslat bilinmeyen seçeneği kabul etti"
fi
grep -qF "bilinmeyen seçenek: --bilinmeyen" "$work/unknown" || { cat "$work/unknown" >&2; fail "bilinmeyen seçenek iletisi"; }
[ ! -e "$work/nohome/Teklifo" ] || fail "bilinmeyen seçenekle veri klasörü oluşturuldu"

# The guide's pictures lie where its links point, in the installed folder too.
doc=$root/usr/share/doc/teklifo
grep -oE '\]\(kullanim/[^)]+\)' "$doc/KULLANIM.md" | sed 's/^](//; s/)$//' | sort -u >"$work/pictures"
[ -s "$work/pictures" ] || fail "kılavuzda resim yok"
while read -r picture; do
    [ -f "$doc/$picture" ] || fail "kılavuzun resmi pakette yok: $picture"
done <"$work/pictures"
cmp "$source/packaging/copyright" "$doc/copyright" || fail "copyright dosyası farklı"
# The changelog's newest entry is this version.
gzip -dc "$doc/changelog.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$(dpkg-deb -f "$deb" Version)" ] ||
    fail "changelog'un son sürümü paketin sürümü değil"

# The manual page names every command, option and category that --help names.
katalog=$root/usr/bin/teklifo-katalog
"$katalog" --help >"$work/help"
MANWIDTH=200 man -l "$root/usr/share/man/man1/teklifo-katalog.1.gz" >"$work/man" 2>"$work/man.err"
[ -s "$work/man.err" ] && { cat "$work/man.err" >&2; fail "man sayfası uyarı verdi"; }
for word in init demo import export hepsi $(grep -oE -- '--[a-z-]+|-h\b' "$work/help" | sort -u); do
    grep -qF -- "$word" "$work/man" || fail "man sayfasında '$word' yok"
done
categories() { grep -oE '\b[0-9]{1,2} [a-z]+[,.]' "$1" | tr -d ',.'; }
diff <(categories "$work/help") <(categories "$work/man") || fail "man sayfasının kategorileri --help'ten farklı"

# --- the first run: a fresh account
home=$work/home
mkdir -p "$home" "$work/runtime"
chmod 700 "$work/runtime"
# The log is read through a pipe, so the run ends only when every program the launcher started,
# Teklifo Yönetim beside Teklifo included, has closed it.
run() { # LOG [PROBE_FIRMA]: the launcher as the menu starts it
    env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$work/runtime" LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen \
        LD_PRELOAD="$probe" PROBE_FIRMA="${2:-}" timeout 60 "$root/usr/bin/teklifo-baslat" 2>&1 | cat >"$1" ||
        { cat "$1" >&2; fail "teklifo-baslat başarısız"; }
    if grep -E '^probe: kutu:' "$1"; then fail "hata kutusu açıldı"; fi
    expect_line "$1" "probe: ana pencere: Teklifo 2.7"
}
company="Yıldız Bilgisayar Ltd. Şti."
run "$work/run1" "$company"
data=$home/Teklifo
expect_line "$work/run1" "probe: ComboBox1: 0 model"
expect_line "$work/run1" "probe: firma kaydedildi: $company"
# The first start made the empty catalogue: Teklifo Yönetim opened beside Teklifo on its Katalog
# page, which offers the demo models.
expect_line "$work/run1" "probe: yönetim sayfası: Katalog"
expect_line "$work/run1" "probe: yönetim: örnek katalog önerisi görünüyor"
# The navigator pictures come from the package's share folder (no error box above): nothing of
# the program is copied beside the dealer's catalogue.
[ ! -e "$data/Btn" ] || fail "düğme resimleri veri klasörüne kopyalandı"
"$katalog" export hepsi "$work/empty.csv" "$data/Data.mdb" >/dev/null
[ "$(wc -l <"$work/empty.csv")" -eq 1 ] || fail "ilk çalışmanın kataloğu boş değil"
# Installed, the company file lives in the configuration folder, never beside the program.
ssd=$home/.config/teklifo/PcFirma.ssd
iconv -f CP1254 -t UTF-8 "$ssd" | tr -d '\r' >"$work/ssd"
expect_line "$work/ssd" "F.Adı=$company"
[ ! -e "$root/usr/bin/PcFirma.ssd" ] || fail "PcFirma.ssd programın yanına yazıldı"

# --- the second run: the dealer's catalogue and details stay; the picture copies an earlier
# launcher made go, one the user changed stays
printf 'PARCA;FIYAT\nAMD Ryzen 5 7600;199,90\n' >"$work/model.csv"
"$katalog" import islemci "$work/model.csv" "$data/Data.mdb" >/dev/null
cp -r "$source/assets/Btn" "$data/Btn"
cp "$source/assets/Btn/first.bmp" "$data/Btn/Post.bmp"
run "$work/run2"
expect_line "$work/run2" "probe: ComboBox1: 1 model"
expect_line "$work/run2" "probe: firma: $company"
if grep -q '^probe: yönetim' "$work/run2"; then fail "ikinci çalışmada Teklifo Yönetim de açıldı"; fi
"$katalog" export islemci "$work/kept.csv" "$data/Data.mdb" >/dev/null
grep -q "AMD Ryzen 5 7600" "$work/kept.csv" || fail "ikinci çalışmada katalog kayboldu"
[ "$(ls "$data/Btn")" = "Post.bmp" ] || fail "eski düğme resmi kopyaları silinmedi: $(ls "$data/Btn")"
echo "paket sınaması tamam"
