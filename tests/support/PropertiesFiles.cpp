#include "PropertiesFiles.h"

#include "DamagedDocuments.h"

#include <vl_plugin_core/vl_plugin_core.h>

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

juce::MemoryBlock propertiesFileHolding (PropertiesCount count, int number, const juce::String& key)
{
    // As the framework writes a properties file; its root counts as an element and a name, each
    // value as an element with an attribute "name", and "VALUE" and "name" as names.
    const juce::String head ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n");
    const juce::String tail ("</PROPERTIES>\n");

    juce::MemoryOutputStream out;
    out << head;

    switch (count)
    {
        case PropertiesCount::values:
            for (int i = 0; i < number; ++i)
                out << "  <VALUE name=\"" << key << i << "\" val=\"" << i << "\"/>\n";

            break;

        case PropertiesCount::elements:
            // The root, the value and its element.
            out << "  <VALUE name=\"" << key << "\"><e>" << juce::String::repeatedString ("<c/>", number - 3) << "</e></VALUE>\n";
            break;

        case PropertiesCount::attributes:
            // Each value's name and the attributes of its element.
            for (int i = 0, left = number; left > 0; ++i)
            {
                const auto numAttributes = juce::jmin (vl::pluginCore::storedXmlLimits::mostAttributesPerElement, left - 1);
                out << "  <VALUE name=\"" << key << i << "\"><e";

                for (int a = 0; a < numAttributes; ++a)
                    out << " a" << a << "=\"" << a << "\"";

                out << "/></VALUE>\n";
                left -= numAttributes + 1;
            }

            break;

        case PropertiesCount::distinctNames:
            // "PROPERTIES", "VALUE", "name" and the element's tag.
            out << "  <VALUE name=\"" << key << "\"><e>";

            for (int i = 4; i < number; ++i)
                out << "<n" << i << "/>";

            out << "</e></VALUE>\n";
            break;

        case PropertiesCount::bytes:
        {
            const juce::String start ("  <VALUE name=\"" + key + "\" val=\""), end ("\"/>\n");
            const auto filled = (int) (head.getNumBytesAsUTF8() + start.getNumBytesAsUTF8() + end.getNumBytesAsUTF8() + tail.getNumBytesAsUTF8());
            out << start;
            out.writeRepeatedByte ('A', (size_t) juce::jmax (0, number - filled));
            out << end;
            break;
        }
    }

    out << tail;
    return out.getMemoryBlock();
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
