# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows program: one static exe that imports only system DLLs, with
# its icon, version information and manifest. Included from src/.
set(MARVOLIN_RESOURCES ${PROJECT_SOURCE_DIR}/src/resources)
configure_file(${MARVOLIN_RESOURCES}/marvolin.rc.in ${PROJECT_BINARY_DIR}/marvolin.rc @ONLY)

add_executable(marvolin WIN32 shell/main.cpp ${PROJECT_BINARY_DIR}/marvolin.rc)
target_link_libraries(marvolin PRIVATE marvolin_core marvolin_flags)
target_compile_definitions(marvolin PRIVATE MARVOLIN_VERSION="${PROJECT_VERSION}")
target_link_options(marvolin PRIVATE -static -static-libgcc -static-libstdc++ $<$<CONFIG:Release>:-s>)
set_target_properties(marvolin PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

# The installer (Debian's nsis): build-windows/marvolin-<version>-setup.exe.
find_program(MAKENSIS makensis)
if(MAKENSIS)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        set(MARVOLIN_SETUP_TARGET x86-unicode)
    else()
        set(MARVOLIN_SETUP_TARGET amd64-unicode)
    endif()
    set(MARVOLIN_SETUP ${PROJECT_BINARY_DIR}/marvolin-${PROJECT_VERSION}-setup.exe)
    add_custom_command(OUTPUT ${MARVOLIN_SETUP}
        COMMAND ${MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DTARGET=${MARVOLIN_SETUP_TARGET} -DEXE=$<TARGET_FILE:marvolin>
                -DICON=${MARVOLIN_RESOURCES}/marvolin.ico -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE
                -DOUTFILE=${MARVOLIN_SETUP}
                ${PROJECT_SOURCE_DIR}/packaging/windows/marvolin.nsi
        DEPENDS marvolin ${PROJECT_SOURCE_DIR}/packaging/windows/marvolin.nsi
        COMMENT "Windows installer")
    add_custom_target(installer ALL DEPENDS ${MARVOLIN_SETUP})
endif()
