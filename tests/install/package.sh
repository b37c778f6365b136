# SPDX-License-Identifier: GPL-3.0-or-later
# cpack -G DEB makes a package with the program's files and a Depends line
# from its real shared-library needs plus the Qt platform plugins.
set -euo pipefail
BUILD=$1
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$BUILD" && cpack -G DEB -B "$OUT" >/dev/null)
deb=$(ls "$OUT"/marvolin_*_*.deb)
files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/marvolin ./usr/share/applications/org.example.Marvolin.desktop \
    ./usr/share/metainfo/org.example.Marvolin.metainfo.xml \
    ./usr/share/icons/hicolor/48x48/apps/org.example.Marvolin.png \
    ./usr/share/icons/hicolor/scalable/apps/org.example.Marvolin.svg ./usr/share/man/man1/marvolin.1.gz \
    ./usr/share/doc/marvolin/copyright ./usr/share/doc/marvolin/changelog.gz; do
    grep -qx -- "$file" <<<"$files" || fail "$file is not in the package"
done
dpkg-deb -x "$deb" "$OUT/root"
if readelf -d "$OUT/root/usr/bin/marvolin" | grep -E 'RPATH|RUNPATH'; then fail "the packaged program carries a search path"; fi
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6 qt6-qpa-plugins fonts-liberation2; do
    grep -q "\b$package\b" <<<"$depends" || fail "Depends lacks $package: $depends"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -q "\bqt6-wayland\b" <<<"$recommends" || fail "Recommends lacks qt6-wayland: $recommends"
[ "$(dpkg-deb -f "$deb" Section)" = utils ] || fail "Section $(dpkg-deb -f "$deb" Section)"
echo "package: ok ($depends)"
