#!/bin/sh
# Checks that every file with a Windows branch compiles for Windows: Debian's
# MinGW-w64 cross compiler checks their syntax against Qt's headers. (Debian
# has no Qt built for MinGW, so nothing is linked: a full Windows build is
# beyond this machine.)
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh g++-mingw-w64-x86-64-posix
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target marvolin_core_autogen >/dev/null # the forms' generated headers
QT=$(qmake6 -query QT_INSTALL_HEADERS 2>/dev/null || echo /usr/include/x86_64-linux-gnu/qt6)
files=$(grep -rl '_WIN32' src --include='*.cpp')
for file in $files; do
    x86_64-w64-mingw32-g++-posix -std=c++20 -fsyntax-only -Wall -Wextra -Wno-attributes \
        -I"$QT" -I"$QT/QtCore" -I"$QT/QtGui" -I"$QT/QtWidgets" -Isrc -Ibuild/src/marvolin_core_autogen/include "$file"
done
echo "Windows branches compile: $(echo $files | wc -w) files"
