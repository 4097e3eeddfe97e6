#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

/** A data root of the benchmark's own: NOVU_DATA_ROOT points at a fresh folder below the system's
    temporary folder, named after `name`, which is deleted when the benchmark ends. */
struct ScratchDataRoot
{
    explicit ScratchDataRoot (const char* name)
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile (name, {}, false))
    {
        setenv ("NOVU_DATA_ROOT", root.getFullPathName().toRawUTF8(), 1);
    }

    ~ScratchDataRoot() { root.deleteRecursively(); }

    const juce::File root;

    JUCE_DECLARE_NON_COPYABLE (ScratchDataRoot)
};
