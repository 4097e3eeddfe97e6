// Reading stored XML. The state a host hands over when a project opens, and the worst shapes a
// document can take within the reader's limits, each at the largest size its path accepts: a host
// state (setStateInformation) and a preset file (PresetsManager::loadPreset) of 4 MiB, and the
// bare reader (parseStoredXml and treeFromStoredXml) at 1 MiB, the size of our settings file, and
// at 8 MiB. Reading must take time in proportion to the text whatever its shape: none of these may
// take more than a second.

#include "NovuAudioProcessor.h"
#include "ScratchDataRoot.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
namespace limits = vl::pluginCore::storedXmlLimits;

constexpr size_t mebibyte = 1 << 20;

/** A host state shaped as the product writes it: a few attributes and one element per parameter. */
juce::MemoryBlock stateShapedHostState()
{
    juce::XmlElement root ("Novu");
    root.setAttribute ("pluginEditorWidth", 1155);
    root.setAttribute ("pluginEditorHeight", 503);
    auto* params = root.createNewChildElement ("PARAMS");

    for (int i = 0; i < 24; ++i)
    {
        auto* param = params->createNewChildElement ("PARAM");
        param->setAttribute ("id", "parameter" + juce::String (i));
        param->setAttribute ("value", 0.123456789 * i);
    }

    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (root, state);
    return state;
}

void readHostState (benchmark::State& state)
{
    const auto block = stateShapedHostState();

    for (auto _ : state)
        benchmark::DoNotOptimize (vl::pluginCore::readHostStateXml (block.getData(), (int) block.getSize()));

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) block.getSize());
}
BENCHMARK (readHostState);

//==============================================================================
/** What a document may still hold: bytes, and counts up to the reader's limits. */
struct Room
{
    size_t bytes;
    int elements, names, attributes, depth;
};

/** The product's state document, with room for more inside its parameter element. */
struct StateFrame
{
    static constexpr const char* head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                        "<Novu pluginEditorWidth=\"1155\" pluginEditorHeight=\"503\" lockedParams=\"\"><PARAMS>";
    static constexpr const char* tail = "</PARAMS></Novu>\n";
    static constexpr int numParameters = 24;

    /** One element per parameter, as the product writes them. */
    static std::string parameterElements()
    {
        std::string text;

        for (const auto& id : { "predelaySyncOption", "predelayFreeTime", "predelayNoteTime", "feedback", "size",
                                "diffusion", "freeze", "lowCut", "hiCut", "pitchNote1", "pitchShift1Gain",
                                "pitchShift1Reverse", "pitchNote2", "pitchShift2Gain", "pitchShift2Reverse",
                                "freqShiftFreq", "freqShiftReverse", "freqShiftGain", "width", "mod", "dry", "wet",
                                "dryEnabled", "wetEnabled" })
            text += std::string ("<PARAM id=\"") + id + "\" value=\"1\"/>";

        return text;
    }

    /** The whole document, exactly `size` bytes long: `content` fills the room the frame leaves,
        and whitespace after the document element makes up the rest. */
    template <typename Content>
    static std::string documentOf (size_t size, Content&& content)
    {
        const auto params = parameterElements();
        const auto frameSize = std::strlen (head) + params.size() + std::strlen (tail);

        // The frame's Novu, PARAMS and parameters; their names (Novu, its three attributes,
        // PARAMS, PARAM, id, value) and attributes; and PARAMS's depth.
        const Room room { size - frameSize,
                          limits::mostElements - 2 - numParameters,
                          limits::mostDistinctNames - 8,
                          limits::mostAttributes - 3 - 2 * numParameters,
                          limits::deepestNesting - 2 };

        auto text = head + params + content (room) + tail;
        jassert (text.size() <= size);
        text.resize (size, ' ');
        return text;
    }
};

std::string repeated (const std::string& piece, size_t budget)
{
    std::string text;
    text.reserve (budget);

    while (text.size() + piece.size() <= budget)
        text += piece;

    return text;
}

std::string nameOf (int index, size_t width)
{
    auto digits = std::to_string (index);
    return "n" + std::string (width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

/** Elements of `attributesPerElement` attributes each, named round the first `numNames` names,
    as many as the room allows, their values long enough to fill it. */
std::string elementsWithAttributes (const Room& room, int numNames, int attributesPerElement, size_t nameWidth)
{
    const auto attributeSize = [&] (size_t valueSize) { return 1 + (nameWidth + 1) + 3 + valueSize; }; // ' n..="v.."'
    const auto elementSize = [&] (size_t valueSize) { return 1 + (nameWidth + 1) + (size_t) attributesPerElement * attributeSize (valueSize) + 2; };

    const auto numElements = std::min ({ (size_t) room.elements, (size_t) (room.attributes / attributesPerElement), room.bytes / elementSize (0) });
    const auto valueSize = (room.bytes / numElements - elementSize (0)) / (size_t) attributesPerElement;
    const std::string value (valueSize, 'v');

    std::string text;
    text.reserve (room.bytes);
    int next = 0;

    for (size_t e = 0; e < numElements; ++e)
    {
        text += "<" + nameOf (next++ % numNames, nameWidth);

        for (int a = 0; a < attributesPerElement; ++a)
            text += " " + nameOf (next++ % numNames, nameWidth) + "=\"" + value + "\"";

        text += "/>";
    }

    return text;
}

/** A shape of document, filling the room the state frame leaves. */
struct Shape
{
    const char* name;
    std::string (*content) (const Room&);
};

const Shape shapes[] = {
    { "entitiesInText", [] (const Room& room) { return repeated ("&amp;", room.bytes); } },
    { "entitiesInAnAttribute", [] (const Room& room) { return "<e v=\"" + repeated ("&amp;", room.bytes - 9) + "\"/>"; } },
    { "textSplitByComments", [] (const Room& room) { return repeated ("x<!---->", room.bytes); } },
    { "textSplitByCdata", [] (const Room& room) { return repeated ("x<![CDATA[x]]>", room.bytes); } },
    // Every name the limit leaves, as tags and attributes, as often as the limits allow.
    { "distinctNames", [] (const Room& room) { return elementsWithAttributes (room, room.names, limits::mostAttributesPerElement - 1, 3); } },
    // The same with names of the greatest length, alike but for their ends.
    { "longNamesSharingAPrefix", [] (const Room& room) {
         return elementsWithAttributes (room, room.names, limits::mostAttributesPerElement - 1, limits::longestName - 1);
     } },
    // As many attributes as the limits allow, as many to an element as they allow.
    { "mostAttributes", [] (const Room& room) {
         return elementsWithAttributes (room, limits::mostAttributesPerElement, limits::mostAttributesPerElement, 2);
     } },
    // As many elements as the limit leaves, nested as deep as it allows, with text inside each.
    { "mostElementsNested", [] (const Room& room) {
         const auto text = std::string (room.bytes / (size_t) room.elements - std::strlen ("<e></e>"), 'x');
         std::string content;
         content.reserve (room.bytes);

         for (int done = 0; done < room.elements; done += room.depth)
         {
             const auto levels = std::min (room.depth, room.elements - done);

             for (int i = 0; i < levels; ++i)
                 content += "<e>" + text;

             for (int i = 0; i < levels; ++i)
                 content += "</e>";
         }

         return content;
     } },
};

/** The product's processor, as the plug-in's entry point hands it out. */
std::unique_ptr<NovuAudioProcessor> makeProcessor()
{
    std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    return std::unique_ptr<NovuAudioProcessor> (dynamic_cast<NovuAudioProcessor*> (plugin.release()));
}

void reportSize (benchmark::State& state, size_t size)
{
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) size);
    state.counters["MiB"] = (double) size / (double) mebibyte;
}

void restoreHostState (benchmark::State& state, const Shape& shape)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ScratchDataRoot dataRoot ("novu-bench-stored-xml");
    const auto processor = makeProcessor();
    const auto text = StateFrame::documentOf ((size_t) vl::pluginCore::PresetsManager::largestPresetFileSize, shape.content);

    juce::MemoryOutputStream blob;
    blob.writeInt (0x21324356);
    blob.writeInt ((int) text.size());
    blob.write (text.data(), text.size());
    blob.writeByte (0);

    if (vl::pluginCore::readHostStateXml (blob.getData(), (int) blob.getDataSize()) == nullptr)
        return state.SkipWithError ("the state is refused");

    for (auto _ : state)
        processor->setStateInformation (blob.getData(), (int) blob.getDataSize());

    reportSize (state, text.size());
}

void loadPresetFile (benchmark::State& state, const Shape& shape)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ScratchDataRoot dataRoot ("novu-bench-stored-xml");
    const auto processor = makeProcessor();
    const auto text = StateFrame::documentOf ((size_t) vl::pluginCore::PresetsManager::largestPresetFileSize, shape.content);
    const auto preset = processor->presetsManager.folders.userFolder.getChildFile ("Large.vlpreset");
    preset.replaceWithData (text.data(), text.size());

    for (auto _ : state)
        if (! processor->presetsManager.loadPreset (preset))
            return state.SkipWithError ("the preset is refused");

    reportSize (state, text.size());
}

void readDocument (benchmark::State& state, const Shape& shape, size_t size)
{
    const auto text = StateFrame::documentOf (size, shape.content);

    for (auto _ : state)
    {
        const auto xml = vl::pluginCore::parseStoredXml (text.data(), text.size());

        if (xml == nullptr)
            return state.SkipWithError ("the document is refused");

        benchmark::DoNotOptimize (vl::pluginCore::treeFromStoredXml (*xml));
    }

    reportSize (state, text.size());
}

const bool registered = [] {
    for (const auto& shape : shapes)
    {
        const auto name = [&shape] (const char* path) { return std::string ("storedXml/") + path + "/" + shape.name; };
        benchmark::RegisterBenchmark (name ("hostState4MiB").c_str(), restoreHostState, shape)->Unit (benchmark::kMillisecond);
        benchmark::RegisterBenchmark (name ("presetFile4MiB").c_str(), loadPresetFile, shape)->Unit (benchmark::kMillisecond);
        benchmark::RegisterBenchmark (name ("reader1MiB").c_str(), readDocument, shape, mebibyte)->Unit (benchmark::kMillisecond);
        benchmark::RegisterBenchmark (name ("reader8MiB").c_str(), readDocument, shape, 8 * mebibyte)->Unit (benchmark::kMillisecond);
    }

    return true;
}();
} // namespace
