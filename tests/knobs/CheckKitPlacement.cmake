# Checks that the knob kit sits where each deliverable looks for it: two folders above
# the module file, then Resources/kits/<kit>. Run with -DKIT -DBUNDLE -DPROGRAM, for
# the built deliverables or the installed ones.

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

file(GLOB modules "${BUNDLE}/Contents/*/*.so")
if(NOT modules)
    message(FATAL_ERROR "no module in ${BUNDLE}/Contents/<arch>/")
endif()
list(GET modules 0 module)
get_filename_component(arch_folder "${module}" DIRECTORY)
get_filename_component(contents "${arch_folder}" DIRECTORY)
expect_kit("${contents}/Resources/kits" "bundle")

if(NOT EXISTS "${PROGRAM}")
    message(FATAL_ERROR "no program at ${PROGRAM}")
endif()
get_filename_component(program_folder "${PROGRAM}" DIRECTORY)
expect_kit("${program_folder}/../Resources/kits" "program")
