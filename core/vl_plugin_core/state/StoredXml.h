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
    markup inside a tag, a name the framework's tokenizer would read differently, nesting beyond
    a depth far above any state's.
*/

/** The document element of the text, or null when the text is not such a document. */
std::unique_ptr<juce::XmlElement> parseStoredXml (const juce::String& text);

/** The same for a file's bytes, read as the framework's file reader reads them: UTF-8 with or
    without a byte-order mark, or UTF-16 with one. */
std::unique_ptr<juce::XmlElement> parseStoredXml (const void* data, size_t numBytes);

/** The XML of a host state in the framework's binary form (a marker, the text's length and the
    UTF-8 text), or null when the block holds none or it is damaged. */
std::unique_ptr<juce::XmlElement> readHostStateXml (const void* data, int sizeInBytes);

/** The element's tree, as juce::ValueTree::fromXml builds it, leaving out any text between
    the elements, which a tree cannot hold; built without recursion. */
juce::ValueTree treeFromStoredXml (const juce::XmlElement&);

} // namespace vl::pluginCore
