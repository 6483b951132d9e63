# vantory_artgen: the generator of the editor's art (see Main.cpp). Included from
# tests/editor/Tests.cmake, so it is built with the tests; it needs only JUCE's
# graphics, not the shared code library (which embeds what it renders).

juce_add_console_app(vantory_artgen PRODUCT_NAME "vantory_artgen")
target_sources(vantory_artgen PRIVATE
    ${PROJECT_SOURCE_DIR}/tools/artgen/Main.cpp
    ${PROJECT_SOURCE_DIR}/tools/artgen/ArtRenderer.cpp
    ${PROJECT_SOURCE_DIR}/tools/artgen/Preview.cpp
    ${PROJECT_SOURCE_DIR}/editor/Backplate.cpp)
set_source_files_properties(
    ${PROJECT_SOURCE_DIR}/tools/artgen/Main.cpp
    ${PROJECT_SOURCE_DIR}/tools/artgen/ArtRenderer.cpp
    ${PROJECT_SOURCE_DIR}/tools/artgen/Preview.cpp
    PROPERTIES COMPILE_OPTIONS "-Wall;-Wextra")
target_include_directories(vantory_artgen PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(vantory_artgen PRIVATE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    VANTORY_ARTGEN_DEFAULT_OUTPUT="${PROJECT_SOURCE_DIR}/resources"
    VANTORY_ARTGEN_LOGO_FONT="${VANTORY_INTER_DIR}/Inter-Black.otf")
target_link_libraries(vantory_artgen PRIVATE
    juce::juce_graphics
    juce::juce_recommended_config_flags
    PkgConfig::VANTORY_CODECS)
