# SPDX-License-Identifier: GPL-3.0-or-later
# Compiler flags for the project's own targets, which each link
# marvolin_flags: warnings, Debian's hardening, and the sanitizers when
# MARVOLIN_SANITIZE is on. Nothing here is set for a whole directory, so
# that code not ours (Qt's generated sources aside) builds as it would.
add_library(marvolin_flags INTERFACE)

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(marvolin_flags INTERFACE -Wall -Wextra -Wpedantic)
endif()

# Hardening, as Debian builds its packages: position-independent executable,
# stack protector, checked string functions where optimised, and full RELRO
# with immediate binding.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT WIN32)
    target_compile_options(marvolin_flags INTERFACE -fstack-protector-strong
                           "$<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>")
    target_link_options(marvolin_flags INTERFACE -Wl,-z,relro -Wl,-z,now)
endif()

option(MARVOLIN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(MARVOLIN_SANITIZE)
    target_compile_options(marvolin_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                           -fno-sanitize-recover=all)
    target_link_options(marvolin_flags INTERFACE -fsanitize=address,undefined)
endif()

# The fuzz target's build: libFuzzer's coverage in everything it runs.
if(MARVOLIN_FUZZ)
    target_compile_options(marvolin_flags INTERFACE -fsanitize=fuzzer-no-link)
endif()
