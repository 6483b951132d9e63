# What `cmake --install` puts where, in the layout of a Linux program. Included from
# project/CMakeLists.txt after the knob kit (knobs/Sources.cmake). Each deliverable
# finds its knob kit two folders above its own file, then Resources/kits/<kit>:
#
#   <vst3 folder>/KSV Vantory.vst3/Contents/<arch>-linux/KSV Vantory.so
#   <vst3 folder>/KSV Vantory.vst3/Contents/Resources/kits/<kit>/
#   <prefix>/lib/ksv-vantory/bin/KSV Vantory, started through <prefix>/bin/ksv-vantory
#   <prefix>/lib/ksv-vantory/Resources/kits/<kit>/
#   <prefix>/share/applications/ksv-vantory.desktop and its icon in share/icons/hicolor
#
# Every rule names a build product, so installing from a build that lacks one fails
# instead of installing an empty bundle. tools/install.sh builds everything first.

set(VANTORY_VST3_INSTALL_DIR lib/vst3 CACHE STRING
    "Folder of the VST3 bundle: relative to the install prefix, or absolute (~/.vst3 for one user)")

get_target_property(vantory_bundle_file KSVVantory_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
get_target_property(vantory_module_folder KSVVantory_VST3 LIBRARY_OUTPUT_DIRECTORY)
get_filename_component(vantory_bundle_name "${vantory_bundle_file}" NAME)
get_filename_component(vantory_module_arch "${vantory_module_folder}" NAME)
set(vantory_bundle_contents "${VANTORY_VST3_INSTALL_DIR}/${vantory_bundle_name}/Contents")

install(TARGETS KSVVantory_VST3 LIBRARY DESTINATION "${vantory_bundle_contents}/${vantory_module_arch}")
install(DIRECTORY ${VANTORY_KIT_DIR} DESTINATION "${vantory_bundle_contents}/Resources/kits")

set(vantory_program_home lib/ksv-vantory)
get_target_property(vantory_program_name KSVVantory_Standalone OUTPUT_NAME)
install(TARGETS KSVVantory_Standalone RUNTIME DESTINATION ${vantory_program_home}/bin)
install(DIRECTORY ${VANTORY_KIT_DIR} DESTINATION ${vantory_program_home}/Resources/kits)

# A relative link, so that a staged install (DESTDIR) or a moved prefix keeps working.
install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/ksv-vantory\")
    message(STATUS \"Installing: \${link}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(CREATE_LINK \"../${vantory_program_home}/bin/${vantory_program_name}\" \"\${link}\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${link}\")")

# The desktop's menu entry, with an icon made from our logo on the editor's window
# colour: rendered at build time, so it follows the logo.
find_program(VANTORY_CONVERT convert)
if(NOT VANTORY_CONVERT)
    message(FATAL_ERROR "ImageMagick's convert renders the desktop icon: install imagemagick (tools/install-deps.sh)")
endif()

set(vantory_logo ${VANTORY_ROOT}/resources/ksv_logo.png)
set(vantory_icons)
foreach(size 256 128 48)
    set(folder ${CMAKE_BINARY_DIR}/icons/${size}x${size})
    set(icon ${folder}/ksv-vantory.png)
    math(EXPR last "${size} - 1")
    math(EXPR corner "${size} * 11 / 64")
    math(EXPR logo "${size} * 7 / 8")
    add_custom_command(OUTPUT ${icon}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${VANTORY_CONVERT} -size ${size}x${size} xc:none
                -fill "#161514" -draw "roundrectangle 0,0 ${last},${last} ${corner},${corner}"
                ( ${vantory_logo} -resize ${logo}x${logo} ) -gravity center -composite PNG32:${icon}
        DEPENDS ${vantory_logo}
        VERBATIM)
    list(APPEND vantory_icons ${icon})
    install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(vantory_desktop_icon ALL DEPENDS ${vantory_icons})

install(FILES ${VANTORY_ROOT}/project/ksv-vantory.desktop DESTINATION share/applications)
