# The Windows program: one static exe that imports only system DLLs, with
# its icon, version information and manifest. Included from src/.
set(MARVOLIN_RESOURCES ${PROJECT_SOURCE_DIR}/src/resources)
configure_file(${MARVOLIN_RESOURCES}/marvolin.rc.in ${PROJECT_BINARY_DIR}/marvolin.rc @ONLY)

add_executable(marvolin WIN32 shell/main.cpp ${PROJECT_BINARY_DIR}/marvolin.rc)
target_link_libraries(marvolin PRIVATE marvolin_core marvolin_flags)
target_link_options(marvolin PRIVATE -static -static-libgcc -static-libstdc++)
set_target_properties(marvolin PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
