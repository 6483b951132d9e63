# Embedded data of the editor: our own art (rendered by tools/artgen, committed here;
# tests/editor checks that the files are what the generator renders) and the fonts
# that the typeface layer (editor/Typefaces.h) puts in place of the Windows typefaces.
# Included from project/CMakeLists.txt. The names in code are the file names with
# '.' replaced by '_' (BinaryData::ksv_logo_png, BinaryData::InterRegular_otf, ...).

set(VANTORY_ART_FILES
    ${CMAKE_CURRENT_LIST_DIR}/ksv_logo.png
    ${CMAKE_CURRENT_LIST_DIR}/vantory_backplate.png
    ${CMAKE_CURRENT_LIST_DIR}/ksv_cap_wide_off_up.png
    ${CMAKE_CURRENT_LIST_DIR}/ksv_cap_wide_off_down.png
    ${CMAKE_CURRENT_LIST_DIR}/ksv_cap_wide_yellow_up.png
    ${CMAKE_CURRENT_LIST_DIR}/ksv_cap_wide_yellow_down.png
    ${CMAKE_CURRENT_LIST_DIR}/ksv_cap_square_off_up.png
    ${CMAKE_CURRENT_LIST_DIR}/ksv_cap_square_off_down.png
    ${CMAKE_CURRENT_LIST_DIR}/ksv_cap_square_yellow_up.png
    ${CMAKE_CURRENT_LIST_DIR}/ksv_cap_square_yellow_down.png
)

# Free fonts from Debian's packages fonts-inter and fonts-jetbrains-mono
# (tools/install-deps.sh installs them), embedded at build time.
set(VANTORY_INTER_DIR "/usr/share/fonts/opentype/inter" CACHE PATH "Folder of the Inter .otf files")
set(VANTORY_JETBRAINS_MONO_DIR "/usr/share/fonts/truetype/jetbrains-mono" CACHE PATH "Folder of the JetBrains Mono .ttf files")

set(VANTORY_FONT_FILES
    ${VANTORY_INTER_DIR}/Inter-Regular.otf
    ${VANTORY_INTER_DIR}/Inter-SemiBold.otf
    ${VANTORY_INTER_DIR}/Inter-Bold.otf
    ${VANTORY_INTER_DIR}/Inter-Black.otf
    ${VANTORY_JETBRAINS_MONO_DIR}/JetBrainsMono-Regular.ttf
    ${VANTORY_JETBRAINS_MONO_DIR}/JetBrainsMono-Bold.ttf
)

foreach(font_file IN LISTS VANTORY_FONT_FILES)
    if(NOT EXISTS "${font_file}")
        message(FATAL_ERROR "Missing font ${font_file}: install fonts-inter and fonts-jetbrains-mono (tools/install-deps.sh)")
    endif()
endforeach()

juce_add_binary_data(VantoryBinaryData SOURCES ${VANTORY_ART_FILES} ${VANTORY_FONT_FILES})

# juce_add_binary_data regenerates only when its list of files changes; make an edited
# image or font regenerate it too.
get_target_property(vantory_binary_data_sources VantoryBinaryData SOURCES)
list(GET vantory_binary_data_sources 0 vantory_binary_data_first_output)
add_custom_command(OUTPUT "${vantory_binary_data_first_output}" APPEND
    DEPENDS ${VANTORY_ART_FILES} ${VANTORY_FONT_FILES})

target_link_libraries(KSVVantory PUBLIC VantoryBinaryData)
