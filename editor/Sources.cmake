# Sources of the editor (editor/), compiled into the shared code library of both
# deliverables. Included from project/CMakeLists.txt, where VANTORY_ROOT is set.
# Keep this a plain list: add each new editor source file on a line of its own.

set(VANTORY_EDITOR_SOURCES
    ${VANTORY_ROOT}/editor/LookAndFeel.cpp
    ${VANTORY_ROOT}/editor/LampButton.cpp
    ${VANTORY_ROOT}/editor/CaptureDisplay.cpp
    ${VANTORY_ROOT}/editor/Backplate.cpp
    ${VANTORY_ROOT}/editor/TourOverlay.cpp
    ${VANTORY_ROOT}/editor/TourSteps.cpp
    ${VANTORY_ROOT}/editor/HeaderStrip.cpp
    ${VANTORY_ROOT}/editor/FixedWindowSize.cpp
    ${VANTORY_ROOT}/editor/XRequests.cpp
    ${VANTORY_ROOT}/editor/HostKeyboard.cpp
    ${VANTORY_ROOT}/editor/WindowShown.cpp
    ${VANTORY_ROOT}/editor/ProgramKeyboard.cpp
    ${VANTORY_ROOT}/editor/QueuedWindowEvents.cpp
    ${VANTORY_ROOT}/editor/PluginEditor.cpp
)

target_sources(KSVVantory PRIVATE ${VANTORY_EDITOR_SOURCES})
set_source_files_properties(${VANTORY_EDITOR_SOURCES} PROPERTIES COMPILE_OPTIONS "-Wall;-Wextra")
