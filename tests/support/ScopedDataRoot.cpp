/*
 * Points NOVU_DATA_ROOT at a new folder for the object's lifetime. The constructor saves the
 * variable's previous state, makes a uniquely named run folder and sets the variable to it. The
 * destructor restores that state and deletes the folder.
 */
#include "ScopedDataRoot.h"

#include <cstdlib>

namespace novu::test
{
namespace
{
constexpr const char* variableName = "NOVU_DATA_ROOT";
}

ScopedDataRoot::ScopedDataRoot()
{
    const auto* current = std::getenv (variableName);
    hadPreviousValue = current != nullptr;
    previousValue = hadPreviousValue ? juce::String::fromUTF8 (current) : juce::String();

    // An empty or relative previous value is ignored, and the run folder then goes under the
    // temporary folder instead.
    const auto parent = previousValue.isNotEmpty() && juce::File::isAbsolutePath (previousValue)
                          ? juce::File (previousValue)
                          : juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("novu-test-data");
    parent.createDirectory();

    // The random hex name keeps parallel runs apart; getNonexistentChildFile changes the name if
    // it is taken anyway.
    root = parent.getNonexistentChildFile ("run-" + juce::String::toHexString (juce::Random().nextInt64()), {}, false);
    root.createDirectory();
    ::setenv (variableName, root.getFullPathName().toRawUTF8(), 1);
}

ScopedDataRoot::~ScopedDataRoot()
{
    // Restores an unset variable as unset, and one that was set, even to empty text, with its old
    // value.
    if (hadPreviousValue)
        ::setenv (variableName, previousValue.toRawUTF8(), 1);
    else
        ::unsetenv (variableName);

    root.deleteRecursively();
}
} // namespace novu::test
