#!/bin/sh
# Installs the build into a temporary prefix and checks what a desktop finds there: every file,
# the desktop entry and the AppStream metadata by their own validators, the map's file type as
# xdg-mime tells it, and the installed tile sheet drawn from when the working directory has none.
set -eu
build=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Installed as `make install` does, into a prefix with a space in it.
prefix="$tmp/mon dossier"
sh "$(dirname "$0")/../../tools/install-tree.sh" "$build" "$prefix" >/dev/null

id=org.vortalis.Editeur
share=$prefix/share
for file in bin/vortalis-editor bin/vortalis-map \
        share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
        share/mime/packages/vortalis-editor.xml share/icons/hicolor/scalable/apps/$id.svg \
        share/man/man1/vortalis-map.1.gz share/vortalis/tiles.bmp \
        share/vortalis/captures/carte.png share/vortalis/captures/apercu.png \
        share/doc/vortalis-editor/copyright share/doc/vortalis-editor/changelog.gz; do
    [ -s "$prefix/$file" ] || fail "$file is not installed"
done
[ -x "$prefix/bin/vortalis-editor" ] || fail "the editor cannot be run"
for size in 16 22 24 32 48 64 128 256; do
    icon=$share/icons/hicolor/${size}x$size/apps/$id.png
    [ "$(identify -format %wx%h "$icon")" = "${size}x$size" ] || fail "$icon is not $size pixels"
done
for shot in carte apercu; do
    identify "$share/vortalis/captures/$shot.png" >/dev/null || fail "$shot.png is no picture"
    grep -q "/$shot.png</image>" "$share/metainfo/$id.metainfo.xml" \
        || fail "the metadata does not show $shot.png"
done
# The editor has its page once it answers --help and --version by itself (run in a folder of
# the test's, as an editor that opens its window instead leaves its hand-off file beside it).
mkdir "$tmp/probe"
if (cd "$tmp/probe" && timeout 5 "$prefix/bin/vortalis-editor" --version) >/dev/null 2>&1; then
    [ -s "$share/man/man1/vortalis-editor.1.gz" ] || fail "the editor has no manual page"
fi
for page in "$share"/man/man1/*.1.gz; do
    zcat "$page" | grep -q '^\.TH ' || fail "$page is no manual page"
done

desktop-file-validate "$share/applications/$id.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=vortalis-editor %f' "$share/applications/$id.desktop" || fail "Exec"
grep -qx 'MimeType=application/x-vortalis-map;' "$share/applications/$id.desktop" \
    || fail "MimeType"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" >/dev/null \
    || fail "appstreamcli validate"

# The type as a desktop's file manager tells it: xdg-mime under GNOME asks GIO, which reads the
# shared-mime-info database of XDG_DATA_HOME. Without a desktop it would ask `file`, which knows
# nothing of that database, so the test says which tool answered.
update-mime-database "$share/mime" 2>/dev/null
maps=$tmp/maps
mkdir "$maps"
printf '"VL Scenar 1.1"\r\nLVL  0\r\n' > "$maps/pack.map"
printf '"VL Scenar"\r\nLVL  0\r\n' > "$maps/ancienne.map"
printf '"VL Scenar 1.1"\r\n' > "$maps/sans extension"
printf '"VL Scenar 1.1"\nLVL  0\n' > "$maps/unix.map"
printf 'Notes de travail\nrien de plus\n' > "$maps/x.map"
# Only the whole first line tells a map: a text that starts alike is none.
printf '"VL Scenario de mon film"\r\nune histoire\r\n' > "$maps/film.map"
# A linker's map file, another program's .map.
printf 'Archive member included to satisfy reference by file (symbol)\n\n' > "$maps/prog.map"
filetype() {
    XDG_DATA_HOME=$share XDG_DATA_DIRS=/usr/share XDG_CURRENT_DESKTOP=GNOME \
        XDG_UTILS_DEBUG_LEVEL=1 xdg-mime query filetype "$1" 2>"$tmp/mime.log"
    grep -q 'Running gio info' "$tmp/mime.log" || fail "xdg-mime did not ask GIO"
}
for name in pack.map ancienne.map unix.map "sans extension"; do
    [ "$(filetype "$maps/$name")" = application/x-vortalis-map ] \
        || fail "$name is not taken for a map: $(filetype "$maps/$name")"
done
for name in x.map prog.map film.map; do
    type=$(filetype "$maps/$name")
    [ "$type" != application/x-vortalis-map ] || fail "$name is taken for a map"
    [ -n "$type" ] || fail "no type for $name"
done

# Started elsewhere than in a folder with tiles.bmp, the programs draw with the installed sheet.
convert -size 400x400 xc:'#12ab34' "BMP3:$share/vortalis/tiles.bmp"
work=$tmp/work
mkdir "$work"
cp "$maps/pack.map" "$work/pack.map"
(cd "$work" && "$prefix/bin/vortalis-map" render pack.map 1 niveau.png) \
    || fail "the installed map tool cannot draw"
[ "$(convert "$work/niveau.png" -format '%[hex:p{100,100}]' info:)" = 12AB34 ] \
    || fail "the installed tile sheet is not drawn with"
echo "installed tree checked"
