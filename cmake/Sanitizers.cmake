# Applies the sanitizer choice to every target made after this point, JUCE's shared code included,
# so that instrumented tests never link against an uninstrumented copy of our code.
if(NOVU_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        # The plug-in is a shared module loaded by the test executables: with Clang both must use
        # the shared runtime (GCC's default), found where the compiler keeps it.
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-runtime-dir
                        OUTPUT_VARIABLE NOVU_SANITIZER_RUNTIME_DIR OUTPUT_STRIP_TRAILING_WHITESPACE)
        add_link_options(-shared-libasan -Wl,-rpath,${NOVU_SANITIZER_RUNTIME_DIR})

        # A loaded module's thread-local variables (the framework has one in the plug-in) get a
        # block of their own on first use. Clang 14's leak checker takes that block's bounds from
        # a header older C libraries wrote in front of it; glibc 2.36 writes none, so whenever the
        # block happens to start 16 bytes into a page it reads the bounds from whatever lies there
        # and crashes at exit while scanning them. In the static block, which has room for a
        # module this small, thread-locals need no such block.
        add_compile_options(-ftls-model=initial-exec)
    endif()
elseif(NOVU_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT NOVU_SANITIZE STREQUAL "")
    message(FATAL_ERROR "NOVU_SANITIZE must be empty, 'address' or 'thread'")
endif()
