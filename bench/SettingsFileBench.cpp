// Reading the settings files at their size limits, in the shapes that cost the most: the settings
// store's file (1 MiB) and the Standalone application's (8 MiB), each with entity references in a
// value or in a stored element (the longest kept, and one to the limit, set aside), a long value,
// as many values as a file may hold, and more (set aside). The Standalone's settings are read as
// the framework's holder reads its audio set-up, through the framework's parser. Each must read in
// well under a second.

#include "ScratchDataRoot.h"

#include <vl_plugin_core/vl_plugin_core.h>

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
using vl::pluginCore::SettingsStore;
using vl::pluginCore::StandaloneAppSettings;

constexpr size_t settingsLimit = 1 << 20;

// Just below the longest stored element kept, 64 KiB on one line.
constexpr size_t longestElementAttribute = 64000;

enum class Shape
{
    entityReferences,        ///< one value of "&amp;" references
    longestElement,          ///< one stored element as long as those kept, its attribute "&amp;" references
    elementEntityReferences, ///< the same up to the limit: set aside
    longValue,               ///< one value of plain text
    mostValues,              ///< as many values as a file may hold, sharing the size
    tooManyValues,           ///< short values up to the limit: set aside
};

/** A file of the shape, as close to `limit` bytes as its pieces allow; `key` names the value that
    a one-value shape fills, `root` the element a stored element has. */
juce::MemoryBlock fileOfShape (Shape shape, size_t limit, const char* key, const char* root)
{
    const juce::String head ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PROPERTIES>\r\n");
    const juce::String tail ("</PROPERTIES>\r\n");
    const auto room = limit - head.getNumBytesAsUTF8() - tail.getNumBytesAsUTF8() - 200;

    juce::MemoryOutputStream out;
    out << head;

    const auto repeat = [&out] (const char* piece, size_t bytes) {
        const auto length = std::strlen (piece);

        for (size_t written = 0; written + length <= bytes; written += length)
            out.write (piece, length);
    };

    switch (shape)
    {
        case Shape::entityReferences:
            out << "  <VALUE name=\"" << key << "\" val=\"1";
            repeat ("&amp;", room);
            out << "\"/>\r\n";
            break;

        case Shape::longestElement:
        case Shape::elementEntityReferences:
            out << "  <VALUE name=\"" << key << "\">\r\n    <" << root << " a=\"";
            repeat ("&amp;", shape == Shape::longestElement ? longestElementAttribute : room);
            out << "\"/>\r\n  </VALUE>\r\n";
            break;

        case Shape::longValue:
            out << "  <VALUE name=\"" << key << "\" val=\"";
            repeat ("ABCDEFGHabcdefgh", room);
            out << "\"/>\r\n";
            break;

        case Shape::mostValues:
        {
            constexpr int numValues = 1024;
            const auto valueBytes = room / numValues - 40;

            for (int i = 0; i < numValues; ++i)
            {
                out << "  <VALUE name=\"value" << i << "\" val=\"";
                repeat ("0123456789abcdef", valueBytes);
                out << "\"/>\r\n";
            }

            break;
        }

        case Shape::tooManyValues:
            for (int i = 0; out.getDataSize() + 40 < room; ++i)
                out << "  <VALUE name=\"v" << i << "\" val=\"1\"/>\r\n";

            break;
    }

    out << tail;
    jassert (out.getDataSize() <= limit);
    return out.getMemoryBlock();
}

/** Times `read` on the file, put back between runs (outside the timing) should it be set aside. */
template <typename Read>
void timeReading (benchmark::State& state, const juce::File& file, const juce::MemoryBlock& bytes, Read&& read)
{
    file.getParentDirectory().createDirectory();

    for (auto _ : state)
    {
        state.PauseTiming();
        file.getParentDirectory().deleteRecursively();
        file.getParentDirectory().createDirectory();
        file.replaceWithData (bytes.getData(), bytes.getSize());
        state.ResumeTiming();

        read();
    }

    state.counters["set aside"] = file.getSiblingFile (file.getFileName() + ".damaged").exists() ? 1 : 0;
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) bytes.getSize());
}

void readSettingsStore (benchmark::State& state, Shape shape)
{
    ScratchDataRoot folder ("novu-bench-settings");
    const auto bytes = fileOfShape (shape, settingsLimit, "settings", "settings");

    timeReading (state, SettingsStore::getSettingsFile(), bytes, [] {
        SettingsStore store;
        benchmark::DoNotOptimize (store.settingsTree.getNumProperties());
    });
}

void readStandaloneSettings (benchmark::State& state, Shape shape)
{
    ScratchDataRoot folder ("novu-bench-settings");
    const auto file = folder.root.getChildFile ("standalone").getChildFile ("Novu.settings");
    const auto bytes = fileOfShape (shape, StandaloneAppSettings::largestFileSize, "audioSetup", "DEVICESETUP");

    timeReading (state, file, bytes, [&file] {
        // As the framework's holder reads its audio set-up.
        StandaloneAppSettings settings (file);
        benchmark::DoNotOptimize (settings.getXmlValue ("audioSetup"));
    });
}

BENCHMARK_CAPTURE (readSettingsStore, entityReferences, Shape::entityReferences)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readSettingsStore, longestElement, Shape::longestElement)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readSettingsStore, elementEntityReferences, Shape::elementEntityReferences)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readSettingsStore, longValue, Shape::longValue)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readSettingsStore, mostValues, Shape::mostValues)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readSettingsStore, tooManyValues, Shape::tooManyValues)->Unit (benchmark::kMillisecond);

BENCHMARK_CAPTURE (readStandaloneSettings, entityReferences, Shape::entityReferences)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readStandaloneSettings, longestElement, Shape::longestElement)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readStandaloneSettings, elementEntityReferences, Shape::elementEntityReferences)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readStandaloneSettings, longValue, Shape::longValue)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readStandaloneSettings, mostValues, Shape::mostValues)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readStandaloneSettings, tooManyValues, Shape::tooManyValues)->Unit (benchmark::kMillisecond);
} // namespace
