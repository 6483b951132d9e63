# Checks that the knob kit sits where each deliverable looks for it: two folders above
# the module file, then Resources/kits/<kit>; in the build tree and once installed.
# Run with -DBUILD_DIR -DKIT -DBUNDLE -DPROGRAM -DPREFIX.

function(expect_kit kits_folder what)
    set(kit_folder "${kits_folder}/${KIT}")
    if(NOT EXISTS "${kit_folder}/${KIT}.json")
        message(FATAL_ERROR "${what}: no kit manifest in ${kit_folder}")
    endif()
    file(READ "${kit_folder}/${KIT}.json" manifest)
    string(JSON frames GET "${manifest}" frames)
    file(GLOB images "${kit_folder}/${KIT}_*.png")
    list(LENGTH images count)
    math(EXPR expected "2 * ${frames} + 2")
    if(NOT count EQUAL expected)
        message(FATAL_ERROR "${what}: ${count} images in ${kit_folder}, the manifest asks for ${expected}")
    endif()
endfunction()

function(expect_module_two_below bundle what)
    file(GLOB modules "${bundle}/Contents/*/*.so")
    if(NOT modules)
        message(FATAL_ERROR "${what}: no module in ${bundle}/Contents/<arch>/")
    endif()
    list(GET modules 0 module)
    get_filename_component(arch_folder "${module}" DIRECTORY)
    get_filename_component(contents "${arch_folder}" DIRECTORY)
    expect_kit("${contents}/Resources/kits" "${what}")
endfunction()

get_filename_component(program_folder "${PROGRAM}" DIRECTORY)
get_filename_component(program_name "${PROGRAM}" NAME)
get_filename_component(bundle_name "${BUNDLE}" NAME)

expect_module_two_below("${BUNDLE}" "built bundle")
expect_kit("${program_folder}/../Resources/kits" "built program")

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

expect_module_two_below("${PREFIX}/lib/vst3/${bundle_name}" "installed bundle")
if(NOT EXISTS "${PREFIX}/bin/${program_name}")
    message(FATAL_ERROR "installed program not in ${PREFIX}/bin")
endif()
expect_kit("${PREFIX}/bin/../Resources/kits" "installed program")
file(REMOVE_RECURSE "${PREFIX}")
