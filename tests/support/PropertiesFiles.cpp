#include "PropertiesFiles.h"

#include "DamagedDocuments.h"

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

std::vector<NamedBytes> propertiesFilesDamagedByEachDocument (const juce::String& key, const juce::String& innerTag)
{
    std::vector<NamedBytes> files;

    for (const auto& document : damagedDocuments())
    {
        files.push_back ({ "outer " + document.name, bytesOf (document.text.replace ("Novu", "PROPERTIES")) });
        files.push_back ({ "inner " + document.name, bytesOf (propertiesFileStoring (key, document.text.replace ("Novu", innerTag))) });
    }

    return files;
}
} // namespace novu::test
