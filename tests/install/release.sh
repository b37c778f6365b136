# SPDX-License-Identifier: GPL-3.0-or-later
# The release's version and date are written once, in CMakeLists.txt: the
# files filled from them say them, and README.md, CHANGELOG.md and the
# Windows manifest, written by hand, name no other.
set -euo pipefail
SOURCE=$1 BUILD=$2 PROGRAM=$3 VERSION=$4 DATE=$5
fail() { echo "FAIL: $*" >&2; exit 1; }

[ "$("$PROGRAM" --version)" = "marvolin $VERSION" ] || fail "--version says: $("$PROGRAM" --version)"
heading=$(grep -m1 '^\.TH' "$BUILD/src/marvolin.1")
[[ $heading == ".TH MARVOLIN 1 \"$DATE\" \"Marvolin $VERSION\""* ]] || fail "the manual page's heading: $heading"
grep -qF "<release version=\"$VERSION\" date=\"$DATE\"/>" "$BUILD/src/org.example.Marvolin.metainfo.xml" ||
    fail "the AppStream metadata names another release"
debian=$(dpkg-parsechangelog -l "$BUILD/src/changelog" -S Version)
[ "$debian" = "$VERSION" ] || fail "the Debian changelog's version is $debian"
debian=$(date -u -d "$(dpkg-parsechangelog -l "$BUILD/src/changelog" -S Date)" +%F)
[ "$debian" = "$DATE" ] || fail "the Debian changelog's date is $debian"

# Every version README names (packages, installers) is this one.
others=$(grep -noE 'marvolin[-_][0-9]+\.[0-9]+\.[0-9]+' "$SOURCE/README.md" | grep -vE "[-_]$VERSION\$" || true)
[ -z "$others" ] || fail "README.md names another version than $VERSION: $others"
grep -qE "marvolin[-_]$VERSION" "$SOURCE/README.md" || fail "README.md names no version"
# The newest release in CHANGELOG.md is this one, of this day.
newest=$(grep -m1 -E '^## \[[0-9]' "$SOURCE/CHANGELOG.md" || true)
[ "$newest" = "## [$VERSION] - $DATE" ] || fail "CHANGELOG.md's newest release is \"$newest\", not $VERSION of $DATE"
grep -qE "assemblyIdentity .*version=\"$VERSION\.0\"" "$SOURCE/src/resources/marvolin.manifest" ||
    fail "the Windows manifest names another version than $VERSION.0"
echo "release $VERSION of $DATE: named alike everywhere"
