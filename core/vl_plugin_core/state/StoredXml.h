#pragma once

namespace vl::pluginCore
{

/** Reading XML that comes from outside the running plug-in: host states, preset files and the
    settings file, any of which may be damaged or hostile.

    The framework's parser is made for sound input: entities that refer to themselves, deep
    nesting and a few kinds of markup crash it, hang it or make it assert. These functions never
    hand outside text to it. They read XML strictly, without recursion, and refuse the whole
    document for anything the product never writes and whose reading is not plain: a document
    type, an entity other than XML's five, a processing instruction inside the document element,
    markup inside a tag, a name the framework's tokenizer would read differently, or more of
    anything than storedXmlLimits allow. A character reference to a surrogate or beyond Unicode,
    which the framework writes for a string holding bytes that are not UTF-8 (a file name on
    Linux), reads as the replacement character U+FFFD.

    Reading takes time in proportion to the length of the text, whatever its shape; the limits
    keep what the framework does with a document (pooling its names, adding attributes one by
    one) from growing faster than that.
*/

/** The most a stored document may hold; one that holds more is refused whole.

    Far above anything the product or the framework writes (a state is four levels deep, with
    about 30 elements of some 15 names, none longer than 20 characters, and at most 8 attributes
    to an element; the framework's audio set-up has a few dozen elements and names), and low enough that no document within
    them is slow or large to read (see bench/StoredXmlBench.cpp). */
namespace storedXmlLimits
{
/** Copying, writing and destroying a tree, which the framework does recursively, stays cheap on
    any thread's stack. */
constexpr int deepestNesting = 256;

/** An element costs a few hundred bytes, once as an element and again as a tree. */
constexpr int mostElements = 10000;

/** In all elements together. Every attribute is memory of its own, as an attribute and again as
    a property of a tree, and memory used for the first time is slow. */
constexpr int mostAttributes = 10000;

/** Tags and attribute names together. Every new name goes into the framework's global pool of
    names, a sorted array whose insertions take longer the more it holds. */
constexpr int mostDistinctNames = 1000;

/** Bytes of a name in UTF-8. The pool finds a name by comparing it with others, in full where
    they share a beginning. */
constexpr int longestName = 256;

/** The framework's element and tree both look through an element's attributes to add one, so
    adding them costs the square of their number. */
constexpr int mostAttributesPerElement = 64;
} // namespace storedXmlLimits

/** The document element of the text, or null when the text is not such a document. */
std::unique_ptr<juce::XmlElement> parseStoredXml (const juce::String& text);

/** The same for a file's bytes, read as the framework's file reader reads them: UTF-8 with or
    without a byte-order mark, or UTF-16 with one. */
std::unique_ptr<juce::XmlElement> parseStoredXml (const void* data, size_t numBytes);

/** The XML of a host state in the framework's binary form (a marker, the text's length and the
    UTF-8 text), or null when the block holds none, it is damaged, or its text is longer than the
    largest preset file (PresetsManager::largestPresetFileSize): a state holds what a preset holds
    and a few attributes more. */
std::unique_ptr<juce::XmlElement> readHostStateXml (const void* data, int sizeInBytes);

/** The element's tree, as juce::ValueTree::fromXml builds it, leaving out any text between
    the elements, which a tree cannot hold; built without recursion. */
juce::ValueTree treeFromStoredXml (const juce::XmlElement&);

} // namespace vl::pluginCore
