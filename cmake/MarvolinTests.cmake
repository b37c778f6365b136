# SPDX-License-Identifier: GPL-3.0-or-later
# In-process tests: QtTest programs that build the real forms on Qt's
# offscreen platform, one 1280 × 1024 screen at 96 dpi, as under Xvfb in
# the end-to-end tests.
function(marvolin_test name)
    qt_add_executable(${name} ${name}.cpp)
    target_link_libraries(${name} PRIVATE Qt6::Test marvolin_flags)
    marvolin_test_run(${name} ${name} ${ARGN})
endfunction()

# A run of such a program, with these arguments.
function(marvolin_test_run name program)
    add_test(NAME ${name} COMMAND ${program} ${ARGN})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${PROJECT_SOURCE_DIR}/tests/offscreen-screen.json"
        TIMEOUT 120)
endfunction()
