#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Windows program with Debian's MinGW-w64: build-windows/marvolin.exe
# (x86-64, static, importing only system DLLs), its installer
# build-windows/marvolin-<version>-setup.exe, and the same for 32-bit Windows
# in build-windows-i686/, with the tests of both. Installs what it needs (as
# root).
set -eu
cd "$(dirname "$0")/.."
. scripts/checkout.sh
scripts/install-deps.sh g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix nsis python3
cmake --preset windows >/dev/null
cmake --build build-windows --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cmake --preset windows-i686 >/dev/null
cmake --build build-windows-i686 --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
echo "build-windows/marvolin.exe, build-windows-i686/marvolin.exe, their installers and their tests built"
