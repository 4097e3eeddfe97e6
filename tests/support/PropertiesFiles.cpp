#include "PropertiesFiles.h"

namespace novu::test
{
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes; // loadFileAsData appends: a fresh block for every file
    file.loadFileAsData (bytes);
    return bytes;
}

juce::MemoryBlock bytesOf (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

juce::String propertiesFileStoring (const juce::String& key, const juce::String& text)
{
    juce::XmlElement properties ("PROPERTIES");
    auto* value = properties.createNewChildElement ("VALUE");
    value->setAttribute ("name", key);
    value->setAttribute ("val", text);
    return properties.toString();
}
} // namespace novu::test
