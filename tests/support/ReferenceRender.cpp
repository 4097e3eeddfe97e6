/*
 * Produces a fixed reference render. The settings and the synthesised input are fixed, the built
 * plug-in is loaded with those settings and renders the input in blocks, and write and read carry
 * the result through a 32-bit WAV file so that a render can be compared with a stored one.
 */
#include "ReferenceRender.h"

#include "TestSignals.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace novu::test::referenceRender
{
std::vector<Setting> getSettings()
{
    return { { "Shift I", "+5th" }, { "Shift I Level", "90" }, { "Shift II", "+1 Oct." }, { "Shift II Level", "50" }, { "Shift III", "100" }, { "Shift III Level", "70" }, { "Feedback", "60" }, { "Mod", "50" }, { "Pre-Delay ms", "12.5" }, { "dry", "-12" } };
}

juce::AudioBuffer<float> makeInput()
{
    // 5 s at 48 kHz gives 240000 samples per channel.
    const auto numSamples = (int) (lengthSeconds * sampleRate);
    auto low = makeSine (440.0, numSamples, sampleRate, 0.2f);
    const auto high = makeSine (1000.0, numSamples, sampleRate, 0.2f);
    // The burst is 0.25 s, i.e. 12000 samples, so only the start of the tones gets noise added.
    const auto noise = makeNoise ((int) (0.25 * sampleRate), 7, 0.3f);

    for (size_t i = 0; i < low.size(); ++i)
        low[i] += high[i] + (i < noise.size() ? noise[i] : 0.0f);

    // The same mono sum goes to both channels.
    return makeStereoBuffer (low, low);
}

juce::AudioBuffer<float> render()
{
    auto plugin = loadPreparedNovu (getSettings(), sampleRate, blockSize);

    if (plugin == nullptr)
        return {};

    return renderInBlocks (*plugin, makeInput(), blockSize);
}

bool write (const juce::AudioBuffer<float>& buffer, const juce::File& file)
{
    // Written beside the target and moved over it, so that a reader never sees half a file.
    file.getParentDirectory().createDirectory();
    // The temporary file is created beside the target, so the final move stays within one folder.
    juce::TemporaryFile temporary (file);

    {
        std::unique_ptr<juce::OutputStream> stream = temporary.getFile().createOutputStream();

        if (stream == nullptr)
            return false;

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate,
                                                                              (unsigned int) buffer.getNumChannels(),
                                                                              32, {}, 0));
        if (writer == nullptr)
            return false;

        // The stream is released only once a writer exists; on an earlier return the unique_ptr
        // still deletes it.
        stream.release(); // the writer owns it now

        if (! writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()))
            return false;
    }

    // The writer's scope has ended by now, so it has finished the file before the file replaces
    // the target.
    return temporary.overwriteTargetFileWithTemporary();
}

std::optional<juce::AudioBuffer<float>> read (const juce::File& file)
{
    juce::WavAudioFormat wav;
    // The true argument gives the reader ownership of the stream, so destroying the reader closes
    // the file.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

    // A file with no samples counts as unreadable, as does one that is not a WAV file.
    if (reader == nullptr || reader->lengthInSamples <= 0)
        return std::nullopt;

    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);

    // Reads from sample 0 into the buffer's start, taking both the reader's left and right
    // channels.
    if (! reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true))
        return std::nullopt;

    return buffer;
}
} // namespace novu::test::referenceRender
