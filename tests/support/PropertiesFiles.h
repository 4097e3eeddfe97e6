#pragma once

#include <juce_core/juce_core.h>

namespace novu::test
{
/** The bytes of a file, empty when it cannot be read. */
juce::MemoryBlock bytesOf (const juce::File&);

/** The bytes of a text in UTF-8, without a terminating null. */
juce::MemoryBlock bytesOf (const juce::String&);

/** A properties file in the framework's XML format whose one value, `key`, is `text` in the
    "val" attribute. */
juce::String propertiesFileStoring (const juce::String& key, const juce::String& text);
} // namespace novu::test
