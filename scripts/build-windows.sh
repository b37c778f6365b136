#!/bin/sh
# Builds the Windows program with Debian's MinGW-w64: build-windows/marvolin.exe
# (x86-64, static, importing only system DLLs), its installer
# build-windows/marvolin-<version>-setup.exe, and the 32-bit exe in
# build-windows-i686/. Installs what it needs (as root).
set -eu
cd "$(dirname "$0")/.."
. scripts/checkout.sh
scripts/install-deps.sh g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix nsis python3
cmake --preset windows >/dev/null
cmake --build build-windows --parallel
cmake --preset windows-i686 >/dev/null
cmake --build build-windows-i686 --parallel --target marvolin
echo "build-windows/marvolin.exe, $(ls build-windows/*setup*.exe) and build-windows-i686/marvolin.exe built"
