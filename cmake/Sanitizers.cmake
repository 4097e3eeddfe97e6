# Applies the sanitizer choice to every target made after this point, JUCE's shared code included,
# so that instrumented tests never link against an uninstrumented copy of our code.
if(NOVU_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(NOVU_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT NOVU_SANITIZE STREQUAL "")
    message(FATAL_ERROR "NOVU_SANITIZE must be empty, 'address' or 'thread'")
endif()
