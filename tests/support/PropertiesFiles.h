#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace novu::test
{
/** The bytes of a file, empty when it cannot be read. */
juce::MemoryBlock bytesOf (const juce::File&);

/** The bytes of a text in UTF-8, without a terminating null. */
juce::MemoryBlock bytesOf (const juce::String&);

/** A properties file in the framework's XML format whose one value, `key`, is `text` in the
    "val" attribute. */
juce::String propertiesFileStoring (const juce::String& key, const juce::String& text);

/** What a properties file holds only so much of, counted over the whole file. */
enum class PropertiesCount
{
    values,        ///< values, each plain text
    elements,      ///< elements, in one stored element
    attributes,    ///< attributes, in stored elements of as many as an element may hold
    distinctNames, ///< tags and attribute names, in one stored element
    bytes,         ///< bytes, in one value of plain text
};

/** A properties file in the framework's XML format holding exactly `count` of what it counts, in
    values of the key `key` (followed by a number where there are several). */
juce::MemoryBlock propertiesFileHolding (PropertiesCount, int count, const juce::String& key = "v");

/** A file's content under a name to report. */
struct NamedBytes
{
    juce::String name;
    juce::MemoryBlock bytes;
};

/** Each of damagedDocuments() as a properties file twice over: "outer <name>", the document as the
    file itself (its root named PROPERTIES), and "inner <name>", a sound file whose value `key`
    holds the document with its root named `innerTag`. */
std::vector<NamedBytes> propertiesFilesDamagedByEachDocument (const juce::String& key, const juce::String& innerTag);
} // namespace novu::test
