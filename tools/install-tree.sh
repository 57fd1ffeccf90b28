#!/bin/sh
# Installs the build BUILD into PREFIX (DESTDIR honoured, from the environment), then, unless
# DESTDIR is set, refreshes the caches through which the desktop finds the map's file type, the
# menu entry and the icons. Both paths may hold spaces.
set -eu
build=$1
prefix=$2
cmake --install "$build" --prefix "$prefix"
if [ -z "${DESTDIR:-}" ]; then
    update-mime-database "$prefix/share/mime"
    ! command -v update-desktop-database >/dev/null \
        || update-desktop-database -q "$prefix/share/applications"
    ! command -v gtk-update-icon-cache >/dev/null \
        || gtk-update-icon-cache -q -t -f "$prefix/share/icons/hicolor"
fi
