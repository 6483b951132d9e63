# Tests of the knob kit, the filmstrip knob and the knob widget. Included from
# tests/CMakeLists.txt after vantory_tests is defined.

# Headless tests join the unit test program, so they also run under the sanitizers.
target_sources(vantory_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/KitTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FilmstripKnobTest.cpp)

# The widget needs a display, and the rendered kit beside the program: this program
# lives in knobs/bin, so it finds the kit in knobs/Resources/kits, as a deliverable would.
add_executable(vantory_knob_gui_tests
    TestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PyrelKnobTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KitArtTest.cpp)
vantory_use_shared_code(vantory_knob_gui_tests)
target_link_libraries(vantory_knob_gui_tests PRIVATE GTest::gtest)
vantory_build_beside_knob_kit(vantory_knob_gui_tests ${CMAKE_CURRENT_BINARY_DIR}/knobs)

add_test(NAME knob_widget
    COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:vantory_knob_gui_tests>)
set_tests_properties(knob_widget PROPERTIES
    ENVIRONMENT "HOME=${VANTORY_TEST_HOME};XDG_CONFIG_HOME=${VANTORY_TEST_HOME}/.config"
    LABELS "gui"
    TIMEOUT 120)

# The kit beside the built bundle and program (tests/install checks the installed ones).
add_test(NAME knob_kit_placement
    COMMAND ${CMAKE_COMMAND}
        -DKIT=${VANTORY_KIT_NAME}
        -DBUNDLE=$<GENEX_EVAL:$<TARGET_PROPERTY:KSVVantory_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>
        -DPROGRAM=$<TARGET_FILE:KSVVantory_Standalone>
        -P ${CMAKE_CURRENT_LIST_DIR}/CheckKitPlacement.cmake)
set_tests_properties(knob_kit_placement PROPERTIES LABELS "packaging" TIMEOUT 120)

# Started by a bare name found on PATH, through a link in another folder, as a menu
# entry starts the installed program: the kit is still the one beside the real file.
set(vantory_link_folder ${CMAKE_CURRENT_BINARY_DIR}/knobs/on-path)
file(MAKE_DIRECTORY ${vantory_link_folder})
file(CREATE_LINK ${CMAKE_CURRENT_BINARY_DIR}/knobs/bin/vantory_knob_gui_tests
     ${vantory_link_folder}/vantory-knob-tests SYMBOLIC)
add_test(NAME knob_kit_found_through_a_link_on_path
    COMMAND xvfb-run -a vantory-knob-tests --gtest_filter=DefaultKit.IsFoundBesideTheProgramAndMatchesItsManifest
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(knob_kit_found_through_a_link_on_path PROPERTIES
    ENVIRONMENT "HOME=${VANTORY_TEST_HOME};XDG_CONFIG_HOME=${VANTORY_TEST_HOME}/.config"
    ENVIRONMENT_MODIFICATION "PATH=path_list_prepend:${vantory_link_folder}"
    LABELS "gui"
    TIMEOUT 120)

# libFuzzer needs clang; the test command builds the fuzzers in its clang sanitizer build.
if(CMAKE_CXX_COMPILER_ID MATCHES Clang)
    juce_add_console_app(fuzz_kit_manifest PRODUCT_NAME "fuzz_kit_manifest" VERSION ${PROJECT_VERSION})
    target_sources(fuzz_kit_manifest PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/FuzzKitManifest.cpp
        ${PROJECT_SOURCE_DIR}/knobs/Kit.cpp
        ${PROJECT_SOURCE_DIR}/support/UntrustedXml.cpp)
    target_include_directories(fuzz_kit_manifest PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_definitions(fuzz_kit_manifest PRIVATE JUCE_USE_CURL=0 JUCE_WEB_BROWSER=0)
    target_compile_options(fuzz_kit_manifest PRIVATE -fsanitize=fuzzer,address -fno-omit-frame-pointer)
    target_link_options(fuzz_kit_manifest PRIVATE -fsanitize=fuzzer,address)
    target_link_libraries(fuzz_kit_manifest PRIVATE juce::juce_core juce::juce_recommended_config_flags)

    # New inputs go to the build folder; the committed seeds are only read.
    set(vantory_fuzz_corpus ${CMAKE_CURRENT_BINARY_DIR}/knobs/fuzz_corpus)
    file(MAKE_DIRECTORY ${vantory_fuzz_corpus})
    add_test(NAME fuzz_kit_manifest
        COMMAND $<TARGET_FILE:fuzz_kit_manifest> -runs=20000 -max_len=70000 -timeout=10 -rss_limit_mb=1024
                -dict=${CMAKE_CURRENT_LIST_DIR}/kit_manifest.dict ${vantory_fuzz_corpus} ${CMAKE_CURRENT_LIST_DIR}/fuzz_corpus)
    set_tests_properties(fuzz_kit_manifest PROPERTIES LABELS "fuzz" TIMEOUT 300)
endif()
