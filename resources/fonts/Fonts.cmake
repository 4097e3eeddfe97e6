# The four typefaces of the interface, appended to NOVU_RESOURCE_FILES.
#
# Barlow (Regular, SemiBold, Bold) comes from the npm package @expo-google-fonts/barlow: the tarball
# is fetched with `npm pack` (no node_modules tree) into the build tree and the three .ttf files are
# taken out of it. Once they are there, later configure runs reuse them and need no network.
#
# Barlow Mono is published in no package registry; JetBrains Mono Medium (Debian's
# fonts-jetbrains-mono) stands in for it as the monospaced face.

set(NOVU_BARLOW_PACKAGE "@expo-google-fonts/barlow@0.4.1")
set(NOVU_FONT_DIR "${CMAKE_CURRENT_BINARY_DIR}/fonts")
set(NOVU_BARLOW_MEMBERS
    400Regular/Barlow_400Regular.ttf
    600SemiBold/Barlow_600SemiBold.ttf
    700Bold/Barlow_700Bold.ttf)
set(NOVU_MONO_FONT "/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Medium.ttf")

set(barlow_files)
set(barlow_missing FALSE)
foreach(member IN LISTS NOVU_BARLOW_MEMBERS)
    get_filename_component(file_name "${member}" NAME)
    list(APPEND barlow_files "${NOVU_FONT_DIR}/${file_name}")
    if(NOT EXISTS "${NOVU_FONT_DIR}/${file_name}")
        set(barlow_missing TRUE)
    endif()
endforeach()

if(barlow_missing)
    find_program(NOVU_NPM npm)
    if(NOT NOVU_NPM)
        message(FATAL_ERROR "npm is needed once to fetch the Barlow fonts: run scripts/install-deps.sh")
    endif()

    set(download_dir "${NOVU_FONT_DIR}/download")
    file(REMOVE_RECURSE "${download_dir}")
    file(MAKE_DIRECTORY "${download_dir}")
    message(STATUS "Fetching ${NOVU_BARLOW_PACKAGE} with npm pack")
    execute_process(COMMAND "${NOVU_NPM}" pack --silent "${NOVU_BARLOW_PACKAGE}"
        WORKING_DIRECTORY "${download_dir}"
        RESULT_VARIABLE npm_result
        ERROR_VARIABLE npm_error)
    file(GLOB barlow_tarball "${download_dir}/*.tgz")
    if(NOT npm_result EQUAL 0 OR NOT barlow_tarball)
        message(FATAL_ERROR "npm pack ${NOVU_BARLOW_PACKAGE} failed: ${npm_error}")
    endif()

    set(tar_members)
    foreach(member IN LISTS NOVU_BARLOW_MEMBERS)
        list(APPEND tar_members "package/${member}")
    endforeach()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xzf "${barlow_tarball}" ${tar_members}
        WORKING_DIRECTORY "${download_dir}"
        RESULT_VARIABLE tar_result)
    if(NOT tar_result EQUAL 0)
        message(FATAL_ERROR "Could not unpack the Barlow fonts from ${barlow_tarball}")
    endif()

    foreach(member IN LISTS NOVU_BARLOW_MEMBERS)
        file(COPY "${download_dir}/package/${member}" DESTINATION "${NOVU_FONT_DIR}")
    endforeach()
    file(REMOVE_RECURSE "${download_dir}")
endif()

if(NOT EXISTS "${NOVU_MONO_FONT}")
    message(FATAL_ERROR "${NOVU_MONO_FONT} is missing: install fonts-jetbrains-mono (scripts/install-deps.sh)")
endif()

# Order matters to nobody, but keep the family's order: Regular, SemiBold, Bold, then the mono face.
list(APPEND NOVU_RESOURCE_FILES ${barlow_files} "${NOVU_MONO_FONT}")
