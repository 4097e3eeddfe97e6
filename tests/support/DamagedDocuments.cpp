#include "DamagedDocuments.h"

#if JUCE_WINDOWS
 #include "windows/WindowsTestPaths.h"
#endif

namespace novu::test
{
namespace
{
juce::File damagedFixturesFolder()
{
#if JUCE_WINDOWS
    return fromBuildMachinePath (NOVU_TEST_FIXTURES_DIR "/damaged");
#else
    return juce::File (NOVU_TEST_FIXTURES_DIR "/damaged");
#endif
}
} // namespace

std::vector<DamagedDocument> damagedDocuments()
{
    std::vector<DamagedDocument> documents;
    jassert (damagedFixturesFolder().isDirectory());

    for (const auto& file : damagedFixturesFolder().findChildFiles (juce::File::findFiles, false, "*.xml"))
        documents.push_back ({ file.getFileNameWithoutExtension(), file.loadFileAsString() });

    // On Windows the message thread's stack is 1 MB: ten thousand levels were enough to overflow it.
    constexpr int levels = 100000;
    documents.push_back ({ "nested-" + juce::String (levels) + "-deep",
                           "<Novu><PARAMS><PARAM id=\"size\" value=\"1\"/></PARAMS>" + juce::String::repeatedString ("<a>", levels)
                               + juce::String::repeatedString ("</a>", levels) + "</Novu>" });
    return documents;
}

juce::MemoryBlock hostStateOf (const juce::String& text)
{
    // The framework's form: a marker, the text's length in bytes, the UTF-8 text and a null.
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
    return out.getMemoryBlock();
}
} // namespace novu::test
