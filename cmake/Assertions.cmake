# With NOVU_ASSERTIONS the framework's debug checks run in an optimised build: its assertions
# (jassert), its leak detector and its thread checks, which a build with NDEBUG otherwise leaves out.
# Assertions are reported through juce::Logger, where the tests turn them into failures. Applies to
# every target made after this point, the framework's own code included, so that every part of the
# program agrees on the framework classes' debug-only members.
if(NOVU_ASSERTIONS)
    # JUCE_CHECK_MEMORY_LEAKS is named too: the framework decides it before it applies JUCE_FORCE_DEBUG.
    add_compile_definitions(JUCE_FORCE_DEBUG=1 JUCE_LOG_ASSERTIONS=1 JUCE_CHECK_MEMORY_LEAKS=1)
endif()
