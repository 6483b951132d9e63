# Sources of the maker's header strip (brand/: theme, icons, bar, menus and dialogs,
# product card), compiled into the shared code library of both deliverables. Included
# from project/CMakeLists.txt, where VANTORY_ROOT is set. Besides the framework it uses
# only the preset manager, the typeface layer and the per-user folders.

set(VANTORY_BRAND_SOURCES
    ${VANTORY_ROOT}/brand/BrandTheme.cpp
    ${VANTORY_ROOT}/brand/BrandIcons.cpp
    ${VANTORY_ROOT}/brand/DesktopOpener.cpp
    ${VANTORY_ROOT}/brand/ProductInfo.cpp
    ${VANTORY_ROOT}/brand/InfoPanel.cpp
    ${VANTORY_ROOT}/brand/BrandBar.cpp
    ${VANTORY_ROOT}/brand/BrandBarMenus.cpp
    ${VANTORY_ROOT}/brand/BrandDialog.cpp
    ${VANTORY_ROOT}/brand/BrandBarCard.cpp
)

target_sources(KSVVantory PRIVATE ${VANTORY_BRAND_SOURCES})
set_source_files_properties(${VANTORY_BRAND_SOURCES} PROPERTIES COMPILE_OPTIONS "-Wall;-Wextra")
