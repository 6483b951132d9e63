# vantory_pictures (Main.cpp): pictures of the editor to look at. Included from
# tests/CMakeLists.txt: it uses the tests' helpers and, like the tests, links the shared
# code library. It lives in tools/pictures/bin beside the knob kit, so that its knobs
# draw the real kit.

add_executable(vantory_pictures
    ${PROJECT_SOURCE_DIR}/tools/pictures/Main.cpp
    ${PROJECT_SOURCE_DIR}/tools/pictures/OffScreen.cpp
    ${PROJECT_SOURCE_DIR}/tools/pictures/OnScreen.cpp
    ${PROJECT_SOURCE_DIR}/tests/XErrors.cpp)
vantory_use_shared_code(vantory_pictures)
target_link_libraries(vantory_pictures PRIVATE GTest::gtest X11)
vantory_build_beside_knob_kit(vantory_pictures ${PROJECT_BINARY_DIR}/tools/pictures)
