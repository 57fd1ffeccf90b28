#!/bin/sh
# Makes the Debian package of the build as `make package` does and checks its file list and
# lintian's verdict (no error).
set -eu
build=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$tmp" >/dev/null || fail "cpack"
deb=$(ls "$tmp"/vortalis-editor_*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||' | sort > "$tmp/files"
for file in usr/bin/vortalis-editor usr/bin/vortalis-map \
        usr/share/applications/org.vortalis.Editeur.desktop \
        usr/share/metainfo/org.vortalis.Editeur.metainfo.xml \
        usr/share/mime/packages/vortalis-editor.xml \
        usr/share/icons/hicolor/16x16/apps/org.vortalis.Editeur.png \
        usr/share/icons/hicolor/256x256/apps/org.vortalis.Editeur.png \
        usr/share/icons/hicolor/scalable/apps/org.vortalis.Editeur.svg \
        usr/share/man/man1/vortalis-map.1.gz usr/share/man/man1/vortalis-editor.1.gz \
        usr/share/vortalis/tiles.bmp \
        usr/share/doc/vortalis-editor/copyright usr/share/doc/vortalis-editor/changelog.gz; do
    grep -qx "$file" "$tmp/files" || fail "the package lacks $file"
done
# The caches are the system's, made by dpkg's triggers: a package must not ship them.
! grep -q '^usr/share/mime/[^p]' "$tmp/files" || fail "the package ships a MIME cache"
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || fail "Depends lacks Qt (dpkg-shlibdeps)"
lintian --fail-on error "$deb" || fail "lintian reports an error"
echo "package checked"
