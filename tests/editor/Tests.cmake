# Tests of the editor's look-and-feel, typeface layer, lamp button and art. Included
# from tests/CMakeLists.txt: the headless sources join vantory_tests (so they also run
# under the sanitizers), and the art generator is built beside them.

include(${PROJECT_SOURCE_DIR}/tools/artgen/artgen.cmake)

set(VANTORY_EDITOR_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/LookAndFeelTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TypefacesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LampButtonTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ArtTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CaptureDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/artgen/ArtRenderer.cpp
    ${PROJECT_SOURCE_DIR}/tools/artgen/Preview.cpp
)
target_sources(vantory_tests PRIVATE ${VANTORY_EDITOR_TEST_SOURCES})
set_source_files_properties(${VANTORY_EDITOR_TEST_SOURCES} PROPERTIES COMPILE_OPTIONS "-Wall;-Wextra")

# Menus and the guided tour opened for real need a display, where showing and keyboard
# focus matter: a program of their own, run under Xvfb, with the knob kit beside it for
# the window the tour runs in.
add_executable(vantory_editor_gui_tests
    ${PROJECT_SOURCE_DIR}/tests/host/HostMain.cpp
    ${PROJECT_SOURCE_DIR}/tests/XErrors.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PopupMenuTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TourWindowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HiddenWindowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HostKeyboardWindowTest.cpp)
vantory_use_shared_code(vantory_editor_gui_tests)
target_link_libraries(vantory_editor_gui_tests PRIVATE GTest::gtest X11 Xtst)
vantory_build_beside_knob_kit(vantory_editor_gui_tests ${CMAKE_CURRENT_BINARY_DIR}/editor-gui)

add_test(NAME editor_windows
    COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:vantory_editor_gui_tests>)
set_tests_properties(editor_windows PROPERTIES LABELS "gui" TIMEOUT 120)

# Counts every allocation, so it is a program of its own.
if(VANTORY_COUNTS_ALLOCATIONS)
    add_executable(vantory_display_allocation_tests
        ${PROJECT_SOURCE_DIR}/tests/TestMain.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CaptureDisplayAllocationTest.cpp)
    vantory_use_shared_code(vantory_display_allocation_tests)
    vantory_count_allocations(vantory_display_allocation_tests)
    target_link_libraries(vantory_display_allocation_tests PRIVATE GTest::gtest)
    gtest_discover_tests(vantory_display_allocation_tests PROPERTIES LABELS unit DISCOVERY_TIMEOUT 60)
    add_dependencies(vantory_unit_tests vantory_display_allocation_tests)
endif()

# The editor window over a real processor. A program of its own with the knob kit beside
# it (tests/editor/bin finds tests/editor/Resources/kits), so that its pictures show the
# knobs as the deliverables do; it needs no display, so it runs with the unit tests.
add_executable(vantory_editor_tests
    ${PROJECT_SOURCE_DIR}/tests/TestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PluginEditorTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditorSettingsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TourOverlayTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HostThreadSaveTest.cpp)
vantory_use_shared_code(vantory_editor_tests)
target_link_libraries(vantory_editor_tests PRIVATE GTest::gtest)
vantory_build_beside_knob_kit(vantory_editor_tests ${CMAKE_CURRENT_BINARY_DIR}/editor)
gtest_discover_tests(vantory_editor_tests PROPERTIES LABELS unit DISCOVERY_TIMEOUT 60)
add_dependencies(vantory_unit_tests vantory_editor_tests)
