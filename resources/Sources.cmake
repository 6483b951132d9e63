# Embedded data of the editor: our own art (rendered by tools/artgen, committed here;
# tests/editor checks that the files are what the generator renders). Included from
# project/CMakeLists.txt. The names in code are the file names with '.' replaced by
# '_' (BinaryData::ksv_logo_png, ...).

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

vantory_embed_files(VantoryBinaryData BinaryData.h BinaryData ${VANTORY_ART_FILES})
