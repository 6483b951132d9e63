# The installation, tested as a user meets it: tools/install.sh installs this build
# into a prefix of the build folder, which the tests below then use; and the build
# scripts' cap on parallel jobs. Included from
# tests/CMakeLists.txt after the VST3 host and the standalone smoke test.

set(vantory_prefix ${CMAKE_CURRENT_BINARY_DIR}/install/prefix)
set(vantory_installed_vst3 ${vantory_prefix}/lib/vst3)

add_test(NAME install_puts_everything_in_place
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_install.sh ${CMAKE_BINARY_DIR} ${vantory_prefix} ${VANTORY_KIT_NAME})
set_tests_properties(install_puts_everything_in_place PROPERTIES
    FIXTURES_SETUP vantory_installed
    LABELS "packaging"
    TIMEOUT 300)

# The installed bundle, loaded from its installed place.
add_test(NAME vst3_host_installed
    COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:vantory_vst3_host>)
set_tests_properties(vst3_host_installed PROPERTIES
    ENVIRONMENT "VANTORY_VST3_BUNDLE=${vantory_installed_vst3}/KSV Vantory.vst3"
    FIXTURES_REQUIRED vantory_installed
    LABELS "host;gui;packaging"
    TIMEOUT 300)

# The installed program, started by the name its menu entry uses.
add_test(NAME standalone_installed_through_its_link
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/standalone_smoke.sh ksv-vantory ${CMAKE_CURRENT_BINARY_DIR}/install/standalone-home)
set_tests_properties(standalone_installed_through_its_link PROPERTIES
    ENVIRONMENT_MODIFICATION "PATH=path_list_prepend:${vantory_prefix}/bin"
    FIXTURES_REQUIRED vantory_installed
    LABELS "gui;packaging"
    TIMEOUT 120)

# A real DAW: Ardour records through the installed plug-in, saves, and opens the
# session again in a new process.
add_test(NAME ardour_session_round_trip
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/daw/ardour_session_test.sh ${vantory_installed_vst3}
            ${CMAKE_CURRENT_BINARY_DIR}/install/ardour)
set_tests_properties(ardour_session_round_trip PROPERTIES
    FIXTURES_REQUIRED vantory_installed
    SKIP_RETURN_CODE 77
    LABELS "daw;packaging"
    TIMEOUT 400)

# The scripts that build take the cap on parallel jobs of a shared machine.
add_test(NAME build_scripts_take_the_jobs_cap
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/build_scripts_take_jobs.sh ${PROJECT_SOURCE_DIR}/tools
            ${CMAKE_CURRENT_BINARY_DIR}/install/jobs)
set_tests_properties(build_scripts_take_the_jobs_cap PROPERTIES LABELS "packaging" TIMEOUT 60)
