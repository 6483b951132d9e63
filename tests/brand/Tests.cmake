# Tests of the header strip (brand/). Included from tests/CMakeLists.txt after
# vantory_tests is defined.

# What needs no window joins the unit test program, so it also runs under the sanitizers.
set(VANTORY_BRAND_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/BrandThemeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProductInfoTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InfoPanelTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BrandBarTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DesktopOpenerTest.cpp)
target_sources(vantory_tests PRIVATE ${VANTORY_BRAND_TEST_SOURCES})
set_source_files_properties(${VANTORY_BRAND_TEST_SOURCES} PROPERTIES COMPILE_OPTIONS "-Wall;-Wextra")

# The xdg-open that the opener tests put first on PATH. Built without the sanitizers,
# whose run-time might hold descriptors of its own.
add_executable(vantory_fake_opener ${CMAKE_CURRENT_LIST_DIR}/FakeOpener.cpp)
target_compile_options(vantory_fake_opener PRIVATE -Wall -Wextra -fno-sanitize=all)
target_link_options(vantory_fake_opener PRIVATE -fno-sanitize=all)
add_dependencies(vantory_tests vantory_fake_opener)
target_compile_definitions(vantory_tests PRIVATE VANTORY_FAKE_OPENER="$<TARGET_FILE:vantory_fake_opener>")

# Menus, dialogs and file choosers open windows: an X server of their own (Xvfb).
# Labelled unit as well, so the sanitizer builds run them too. The knob kit beside it
# for the whole window that one of them opens.
add_executable(vantory_brand_gui_tests
    TestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BrandBarWindowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/XServerWithoutWindowManager.cpp
    ${PROJECT_SOURCE_DIR}/tests/XErrors.cpp
    ${CMAKE_CURRENT_LIST_DIR}/XInput.cpp)
vantory_use_shared_code(vantory_brand_gui_tests)
target_link_libraries(vantory_brand_gui_tests PRIVATE GTest::gtest X11 Xtst)
vantory_build_beside_knob_kit(vantory_brand_gui_tests ${CMAKE_CURRENT_BINARY_DIR}/brand-gui)
add_dependencies(vantory_unit_tests vantory_brand_gui_tests)

add_test(NAME brand_windows
    COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:vantory_brand_gui_tests>)
set_tests_properties(brand_windows PROPERTIES
    ENVIRONMENT "HOME=${VANTORY_TEST_HOME};XDG_CONFIG_HOME=${VANTORY_TEST_HOME}/.config"
    LABELS "unit;gui"
    TIMEOUT 300)

# Typing into the name boxes once more under a window manager, which maps a new window
# (and may give it the focus) in its own time.
add_test(NAME brand_windows_under_window_manager
    COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:vantory_brand_gui_tests>
        --gtest_filter=OnScreen.NameBoxesTakeTheTypedNameAndReturn)
set_tests_properties(brand_windows_under_window_manager PROPERTIES
    ENVIRONMENT "HOME=${VANTORY_TEST_HOME}-window-manager;XDG_CONFIG_HOME=${VANTORY_TEST_HOME}-window-manager/.config;VANTORY_TEST_WINDOW_MANAGER=openbox"
    LABELS "unit;gui"
    TIMEOUT 120)
