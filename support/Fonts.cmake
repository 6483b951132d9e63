# The fonts that the typeface layer (support/Typefaces.h) puts in place of the Windows
# typefaces. Included from project/CMakeLists.txt, where vantory_embed_files is set.

# Free fonts from Debian's packages fonts-inter and fonts-jetbrains-mono
# (tools/install-deps.sh installs them), embedded at build time: EmbeddedFonts::InterRegular_otf, ...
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

vantory_embed_files(VantoryFonts EmbeddedFonts.h EmbeddedFonts ${VANTORY_FONT_FILES})
