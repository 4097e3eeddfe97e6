#pragma once

namespace vl::pluginCore
{

/** Reading XML that comes from outside the running plug-in: host states, preset files and the
    settings file, any of which may be damaged or hostile.

    The framework's parser and tree conversion expect sound input: they report invalid UTF-8, a
    tag or attribute name that XML does not allow and text between the elements of a tree as
    programming errors. Such a document is damaged, so these functions refuse it (or leave out its
    text) before it reaches them.
*/

/** The document element of the text, or null when the text holds a tag or attribute name that
    XML does not allow, or does not parse. */
std::unique_ptr<juce::XmlElement> parseStoredXml (const juce::String& text);

/** The same for a file's bytes, which must be UTF-8 (a byte-order mark is skipped). */
std::unique_ptr<juce::XmlElement> parseStoredXml (const void* data, size_t numBytes);

/** The XML of a host state in the framework's binary form (a marker, the text's length and the
    UTF-8 text), or null when the block holds none or it is damaged. */
std::unique_ptr<juce::XmlElement> readHostStateXml (const void* data, int sizeInBytes);

/** The element's tree, as juce::ValueTree::fromXml builds it, leaving out any text between
    the elements, which a tree cannot hold. */
juce::ValueTree treeFromStoredXml (const juce::XmlElement&);

} // namespace vl::pluginCore
