# SPDX-License-Identifier: GPL-3.0-or-later
# cmake --install puts the program, its menu entry, icons, metadata and
# manual where a desktop finds them, and the validators accept them.
set -euo pipefail
BUILD=$1
PREFIX=$(mktemp -d)
trap 'rm -rf "$PREFIX"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Right after building only the program (as the README's run command does),
# everything installed is there.
rm -f "$BUILD"/src/*.gz
cmake --build "$BUILD" --target marvolin >/dev/null
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null
for file in bin/marvolin \
    share/doc/marvolin/copyright share/doc/marvolin/changelog.gz \
    share/applications/org.example.Marvolin.desktop \
    share/metainfo/org.example.Marvolin.metainfo.xml \
    share/icons/hicolor/48x48/apps/org.example.Marvolin.png \
    share/icons/hicolor/scalable/apps/org.example.Marvolin.svg \
    share/man/man1/marvolin.1.gz; do
    [ -f "$PREFIX/$file" ] || fail "$file is not installed"
done
[ -x "$PREFIX/bin/marvolin" ] || fail "the program is not executable"
# Its libraries are the system's: it looks for them nowhere else.
if readelf -d "$PREFIX/bin/marvolin" | grep -E 'RPATH|RUNPATH'; then fail "the program carries a search path"; fi

desktop-file-validate "$PREFIX/share/applications/org.example.Marvolin.desktop"
appstreamcli validate --no-net "$PREFIX/share/metainfo/org.example.Marvolin.metainfo.xml"
file "$PREFIX/share/icons/hicolor/48x48/apps/org.example.Marvolin.png" | grep -q '48 x 48' || fail "icon is not 48 x 48"

manual=$(gzip -dc "$PREFIX/share/man/man1/marvolin.1.gz")
grep -q 'XDG_DATA_HOME' <<<"$manual" || fail "the manual does not say where the lists live"
grep -qF -- '\-\-version' <<<"$manual" || fail "the manual does not name its options"
grep -q 'database1.txt.bak' <<<"$manual" || fail "the manual does not say how to get a list back"
grep -q 'marvolin/backups/' <<<"$manual" || fail "the manual does not say where the generations of backups are"
echo "installed files: ok"
