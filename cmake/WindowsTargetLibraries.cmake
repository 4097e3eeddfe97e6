# The image libraries that the framework's juce_graphics needs on Windows, built static for the
# target by scripts/build-windows.sh (NOVU_WINDOWS_DEPS_PREFIX), and MinGW's zlib.

set(NOVU_WINDOWS_DEPS_PREFIX "" CACHE PATH "Folder holding the target's static libpng and libjpeg (include/, lib/)")

function(novu_link_windows_target_libraries target)
    if(NOT EXISTS "${NOVU_WINDOWS_DEPS_PREFIX}/lib/libpng.a" OR NOT EXISTS "${NOVU_WINDOWS_DEPS_PREFIX}/lib/libjpeg.a")
        message(FATAL_ERROR "libpng and libjpeg for the target are missing in '${NOVU_WINDOWS_DEPS_PREFIX}': "
                            "build with scripts/build-windows.sh")
    endif()

    find_library(NOVU_WINDOWS_ZLIB NAMES libz.a REQUIRED)

    # windows/include comes first: its jpeglib.h mends libjpeg's boolean type under windows.h.
    target_include_directories(${target} SYSTEM PUBLIC
        ${PROJECT_SOURCE_DIR}/cmake/windows/include
        ${NOVU_WINDOWS_DEPS_PREFIX}/include)
    target_link_libraries(${target} PUBLIC
        ${NOVU_WINDOWS_DEPS_PREFIX}/lib/libpng.a
        ${NOVU_WINDOWS_DEPS_PREFIX}/lib/libjpeg.a
        ${NOVU_WINDOWS_ZLIB})
endfunction()
