# Our own code builds without a warning: on our targets every warning is an error. The framework is
# not ours. Its headers are included as system headers, from which compilers report nothing, and its
# module sources, which the framework's CMake support compiles inside the plug-in target, are
# compiled with warnings off (novu_compile_quietly). GCC and Clang spell these options alike.
set(NOVU_WARNING_FLAGS -Wall -Wextra -Wshadow -Werror)

# Warnings as errors on one of our targets, with the framework's headers as system headers.
# The framework's module targets bring its directories (and the SDKs inside them) as plain include
# directories; naming the same directories as SYSTEM turns them into system include directories.
function(novu_target_warnings_as_errors target)
    target_compile_options(${target} PRIVATE ${NOVU_WARNING_FLAGS})
    target_include_directories(${target} SYSTEM PRIVATE
        $<TARGET_PROPERTY:juce_audio_utils,INTERFACE_INCLUDE_DIRECTORIES>
        $<TARGET_PROPERTY:juce_dsp,INTERFACE_INCLUDE_DIRECTORIES>)
endfunction()

# Sources that are not ours but are compiled inside one of our targets: no warnings at all.
function(novu_compile_quietly)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS -w)
endfunction()

# Sources of ours that call juce::ListenerList inline. Its iterator stores its own address in the
# list and takes it out again when it goes; GCC 12 inlines that from the framework's header into
# our functions, past the system-header rule, and reports it as a dangling pointer.
function(novu_calls_framework_listener_lists)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
        set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS -Wno-dangling-pointer)
    endif()
endfunction()
