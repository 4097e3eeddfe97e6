#pragma once

#include <juce_core/juce_core.h>

namespace novu::test
{
/** Redirects the application-data folders (NOVU_DATA_ROOT) to a fresh folder of their own for the
    lifetime of the object, so that tests running in parallel never share settings or presets.
    The folder lies below the NOVU_DATA_ROOT in force (the build's test-data folder under ctest),
    else below the system's temporary folder, and is deleted afterwards. */
class ScopedDataRoot
{
public:
    ScopedDataRoot();
    ~ScopedDataRoot();

    const juce::File& getRoot() const noexcept { return root; }
    juce::File getUserFolder() const { return root.getChildFile ("user"); }
    juce::File getCommonFolder() const { return root.getChildFile ("common"); }

private:
    juce::String previousValue;
    bool hadPreviousValue = false;
    juce::File root;

    JUCE_DECLARE_NON_COPYABLE (ScopedDataRoot)
};
} // namespace novu::test
