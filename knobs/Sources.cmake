# The knob kit, the filmstrip knob and the editor's knob widget, plus the rendered kit
# placed where each deliverable looks for it (the module's folder, two levels up, then
# Resources/kits/<kit>).

set(VANTORY_KNOB_SOURCES
    ${VANTORY_ROOT}/knobs/Kit.cpp
    ${VANTORY_ROOT}/knobs/FilmstripKnob.cpp
    ${VANTORY_ROOT}/editor/PyrelKnob.cpp)

target_sources(KSVVantory PRIVATE ${VANTORY_KNOB_SOURCES})
set_source_files_properties(${VANTORY_KNOB_SOURCES} PROPERTIES COMPILE_OPTIONS "-Wall;-Wextra")

# The kit is rendered at build time rather than committed as a few hundred images.
add_subdirectory(${VANTORY_ROOT}/tools/kitgen ${CMAKE_BINARY_DIR}/tools/kitgen)

set(VANTORY_KIT_NAME ksv_knob_scallop_black_nologo CACHE INTERNAL "The editor's knob kit")
set(VANTORY_KIT_DIR ${CMAKE_BINARY_DIR}/kits/${VANTORY_KIT_NAME} CACHE INTERNAL "The rendered knob kit")
set(VANTORY_KIT_STAMP ${CMAKE_BINARY_DIR}/kits/${VANTORY_KIT_NAME}.stamp CACHE INTERNAL "")

add_custom_command(OUTPUT ${VANTORY_KIT_STAMP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${VANTORY_KIT_DIR}
    COMMAND ksv_kitgen ${CMAKE_BINARY_DIR}/kits
    COMMAND ${CMAKE_COMMAND} -E touch ${VANTORY_KIT_STAMP}
    DEPENDS ksv_kitgen
    COMMENT "Rendering the knob kit ${VANTORY_KIT_NAME}"
    VERBATIM)
add_custom_target(vantory_knob_kit DEPENDS ${VANTORY_KIT_STAMP})

# Copies the kit beside a deliverable after every link. A new kit forces the link, so
# the copy never goes stale.
function(vantory_place_knob_kit target kits_folder)
    add_dependencies(${target} vantory_knob_kit)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${VANTORY_KIT_STAMP})
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E rm -rf "${kits_folder}/${VANTORY_KIT_NAME}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${kits_folder}"
        COMMAND ${CMAKE_COMMAND} -E copy_directory ${VANTORY_KIT_DIR} "${kits_folder}/${VANTORY_KIT_NAME}"
        VERBATIM)
endfunction()

# A test or benchmark program that paints knobs as a deliverable does: built into
# <folder>/bin, with the kit in <folder>/Resources/kits, two levels above it.
function(vantory_build_beside_knob_kit target folder)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder}/bin)
    vantory_place_knob_kit(${target} ${folder}/Resources/kits)
endfunction()

# The plug-in module is KSV Vantory.vst3/Contents/x86_64-linux/KSV Vantory.so: two
# levels up is Contents. project/Install.cmake installs the kit the same way.
vantory_place_knob_kit(KSVVantory_VST3
    "$<TARGET_FILE_DIR:KSVVantory_VST3>/../Resources/kits")

# The program's own folder, up one more: <program folder>/../Resources/kits.
vantory_place_knob_kit(KSVVantory_Standalone
    "$<TARGET_FILE_DIR:KSVVantory_Standalone>/../Resources/kits")
