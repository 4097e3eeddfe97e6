// Host state torture: state calls while audio runs on another thread, states moved between
// instances, and every kind of damaged or hostile blob a project file can hold.

#include "support/HostedNovu.h"
#include "support/HostedNovuSession.h"
#include "support/PreparedHostedNovu.h"
#include "support/HostedState.h"
#include "support/SignalChecks.h"
#include "support/TestWorkload.h"

#include "ParameterIDs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tortureStateTest
{
using namespace novu::test;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

struct Instance : PreparedHostedNovu
{
    Instance() : PreparedHostedNovu (sampleRate, blockSize) {}

    /** Random values for all 24 parameters, handed to the plug-in by one processed block. */
    void randomise (juce::Random& random)
    {
        for (auto* parameter : session->getProductParameters())
            parameter->setValue (random.nextFloat());

        session->processSilence (blockSize);
    }

    /** Still usable: parameters in range and finite output for noise. */
    void expectHealthy (juce::Random& random) const
    {
        for (auto* parameter : session->getProductParameters())
        {
            const auto value = parameter->getValue();
            EXPECT_TRUE (value >= 0.0f && value <= 1.0f) << parameter->getName (64) << " = " << value;
        }

        HostedNovuSession::fillNoise (session->nextBlock (blockSize), random);
        EXPECT_EQ (SignalChecks::countNonFinite (session->process()), 0);
    }
};

/** Expects both instances to show the same text for every product parameter. (Values are
    compared exactly through the stored parameter document: a stepped parameter's host value may
    lie anywhere inside its step until a restore snaps it.) */
void expectSameParameters (const Instance& expected, const Instance& actual)
{
    const auto a = expected.session->getProductParameters(), b = actual.session->getProductParameters();
    ASSERT_EQ (a.size(), b.size());

    for (int i = 0; i < a.size(); ++i)
        EXPECT_EQ (b[i]->getCurrentValueAsText(), a[i]->getCurrentValueAsText()) << a[i]->getName (64);
}

/** The processor's own state bytes, or a skip when the processor keeps no state yet. */
#define NOVU_GET_STATE_OR_SKIP(instance, variable)                          \
 const auto variable = HostedState::getProcessorState (*(instance).plugin); \
 if ((variable).isEmpty())                                                  \
  GTEST_SKIP() << "the processor saves no state";

juce::MemoryBlock randomBytes (juce::Random& random, size_t size)
{
    juce::MemoryBlock block (size);
    auto* bytes = static_cast<juce::uint8*> (block.getData());

    for (size_t i = 0; i < size; ++i)
        bytes[i] = (juce::uint8) random.nextInt (256);

    return block;
}

juce::MemoryBlock xmlBlob (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

/** A state document with every parameter set to the given text as its stored value. */
std::unique_ptr<juce::XmlElement> makeStateXml (const juce::String& rootTag, const juce::String& valueText)
{
    const juce::String ids[] {
        ParameterIDs::predelaySyncOption,
        ParameterIDs::predelayFreeTime,
        ParameterIDs::predelayNoteTime,
        ParameterIDs::feedback,
        ParameterIDs::size,
        ParameterIDs::diffusion,
        ParameterIDs::freeze,
        ParameterIDs::lowCut,
        ParameterIDs::hiCut,
        ParameterIDs::pitchNote1,
        ParameterIDs::pitchShift1Gain,
        ParameterIDs::pitchShift1Reverse,
        ParameterIDs::pitchNote2,
        ParameterIDs::pitchShift2Gain,
        ParameterIDs::pitchShift2Reverse,
        ParameterIDs::freqShiftFreq,
        ParameterIDs::freqShiftReverse,
        ParameterIDs::freqShiftGain,
        ParameterIDs::width,
        ParameterIDs::mod,
        ParameterIDs::dry,
        ParameterIDs::wet,
        ParameterIDs::dryEnabled,
        ParameterIDs::wetEnabled,
    };

    auto root = std::make_unique<juce::XmlElement> (rootTag);
    auto* params = root->createNewChildElement ("PARAMS");

    for (auto& id : ids)
    {
        auto* param = params->createNewChildElement ("PARAM");
        param->setAttribute ("id", id);
        param->setAttribute ("value", valueText);
    }

    return root;
}
} // namespace

TEST (TortureState, StateCallsWhileProcessingOnAnotherThread)
{
    Instance instance;
    ASSERT_NE (instance.plugin, nullptr);
    juce::Random random (20);
    instance.randomise (random);

    juce::MemoryBlock first;
    instance.plugin->getStateInformation (first);
    std::atomic<bool> running { true };
    std::atomic<int> nonFinite { 0 }, blocks { 0 };

    // The audio thread of a host that keeps playing while the project is saved and reloaded.
    std::thread audio ([&] {
        juce::Random audioRandom (21);

        while (running.load())
        {
            HostedNovuSession::fillNoise (instance.session->nextBlock (blockSize), audioRandom);
            nonFinite += SignalChecks::countNonFinite (instance.session->process());
            ++blocks;
        }
    });

    // The message thread saves, restores and half-restores damaged copies meanwhile.
    for (int i = 0; i < TestWorkload::scale (200, 30); ++i)
    {
        juce::MemoryBlock saved;
        instance.plugin->getStateInformation (saved);
        EXPECT_GT (saved.getSize(), 0u);

        switch (i % 4)
        {
            case 0: instance.plugin->setStateInformation (first.getData(), (int) first.getSize()); break;
            case 1: instance.plugin->setStateInformation (saved.getData(), (int) saved.getSize()); break;
            case 2: HostedState::setProcessorState (*instance.plugin, randomBytes (random, 1 + (size_t) random.nextInt (512))); break;
            default:
            {
                auto bytes = HostedState::getProcessorState (*instance.plugin);
                bytes.setSize (bytes.getSize() / 2);
                HostedState::setProcessorState (*instance.plugin, bytes);
                break;
            }
        }
    }

    while (blocks.load() < 50)
        std::this_thread::yield();

    running = false;
    audio.join();
    EXPECT_EQ (nonFinite.load(), 0);
}

TEST (TortureState, StateMovesToAnotherInstanceAndSurvivesReSaving)
{
    Instance original, copy, copyOfCopy;
    ASSERT_NE (original.plugin, nullptr);
    ASSERT_NE (copy.plugin, nullptr);
    ASSERT_NE (copyOfCopy.plugin, nullptr);
    juce::Random random (22);

    for (int round = 0; round < TestWorkload::scale (10, 3); ++round)
    {
        SCOPED_TRACE (testing::Message() << "round " << round);
        original.randomise (random);
        copy.randomise (random);
        NOVU_GET_STATE_OR_SKIP (original, state)

        juce::MemoryBlock hostBlob;
        original.plugin->getStateInformation (hostBlob);
        copy.plugin->setStateInformation (hostBlob.getData(), (int) hostBlob.getSize());
        copy.session->processSilence (blockSize);
        expectSameParameters (original, copy);

        // Saved again by the copy and restored into a third instance: the same parameters, and
        // the same stored parameter document.
        const auto reSaved = HostedState::getProcessorState (*copy.plugin);
        HostedState::setProcessorState (*copyOfCopy.plugin, reSaved);
        expectSameParameters (original, copyOfCopy);

        const auto parse = [] (const juce::MemoryBlock& bytes) { return juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize()); };
        const auto before = parse (state), after = parse (HostedState::getProcessorState (*copyOfCopy.plugin));

        if (before != nullptr && after != nullptr)
        {
            auto* paramsBefore = before->getChildByName ("PARAMS");
            auto* paramsAfter = after->getChildByName ("PARAMS");
            ASSERT_TRUE (paramsBefore != nullptr && paramsAfter != nullptr);
            ASSERT_EQ (paramsAfter->getNumChildElements(), paramsBefore->getNumChildElements());

            // A restore passes every value through the framework's normalised form (single
            // precision), so values on skewed ranges may move by a rounding step, no more.
            for (auto* param : paramsBefore->getChildIterator())
            {
                const auto id = param->getStringAttribute ("id");
                auto* restored = paramsAfter->getChildByAttribute ("id", id);
                ASSERT_NE (restored, nullptr) << id;
                const auto expected = param->getDoubleAttribute ("value");
                EXPECT_NEAR (restored->getDoubleAttribute ("value"), expected, 1.0e-4 * std::max (1.0, std::abs (expected))) << id;
            }
        }
    }
}

TEST (TortureState, DamagedAndHostileBlobsChangeNothingAndBreakNothing)
{
    Instance instance;
    ASSERT_NE (instance.plugin, nullptr);
    juce::Random random (23);
    instance.randomise (random);

    juce::MemoryBlock good;
    instance.plugin->getStateInformation (good);
    const auto goodBytes = HostedState::getProcessorState (*instance.plugin);

    std::vector<std::pair<juce::String, juce::MemoryBlock>> blobs;
    blobs.emplace_back ("empty", juce::MemoryBlock());

    for (auto length : { (size_t) 1, (size_t) 4, (size_t) 8, (size_t) 9, goodBytes.getSize() / 2, goodBytes.getSize() - 1 })
        if (length < goodBytes.getSize())
            blobs.emplace_back ("truncated to " + juce::String ((int) length), juce::MemoryBlock (goodBytes.getData(), length));

    for (int i = 0; i < TestWorkload::scale (200, 20) && ! goodBytes.isEmpty(); ++i)
    {
        auto flipped = goodBytes;

        for (int bit = 1 + random.nextInt (8); --bit >= 0;)
            static_cast<juce::uint8*> (flipped.getData())[random.nextInt ((int) flipped.getSize())] ^= (juce::uint8) (1 << random.nextInt (8));

        blobs.emplace_back ("bit-flipped #" + juce::String (i), flipped);
    }

    for (int i = 0; i < TestWorkload::scale (100, 10); ++i)
        blobs.emplace_back ("random bytes #" + juce::String (i), randomBytes (random, 1 + (size_t) random.nextInt (4096)));

    // The framework's binary XML header with lengths that lie.
    for (juce::int32 claimed : { 0, -1, 1, 100, 0x7fffffff, (juce::int32) 0x80000000 })
    {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt (claimed);
        out << "<Novu><PARAMS>";
        blobs.emplace_back ("header claiming " + juce::String (claimed) + " bytes", out.getMemoryBlock());
    }

    // 16 MiB; less under the sanitizers, where the same code paths run several times slower.
    const auto bigSize = (size_t) TestWorkload::scale (16 << 20, 1 << 20);
    blobs.emplace_back (juce::String ((int) bigSize) + " random bytes", randomBytes (random, bigSize));

    {
        // 16 MiB of well-formed XML in the framework's binary wrapping: the parameter document
        // drowned in unknown entries. Written as text: building it as elements takes minutes.
        auto text = makeStateXml ("Novu", "50")->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
        juce::MemoryOutputStream drowned;
        drowned.preallocate (bigSize + (1u << 20));
        drowned << text.upToLastOccurrenceOf ("</PARAMS>", false, false);

        while (drowned.getDataSize() < bigSize)
            drowned << "<PARAM id=\"unknown" << (int) drowned.getDataSize() << "\" value=\"7777777777777777777777777777777777777777\"/>";

        drowned << "</PARAMS></Novu>";

        juce::MemoryOutputStream blob;
        blob.writeInt (0x21324356);
        blob.writeInt ((int) drowned.getDataSize());
        blob.write (drowned.getData(), drowned.getDataSize());
        blob.writeByte (0);
        blobs.emplace_back (juce::String ((int) bigSize) + " bytes of XML", blob.getMemoryBlock());
    }

    for (auto* value : { "nan", "inf", "-inf", "1e39", "-1e39", "abc", "" })
        blobs.emplace_back (juce::String ("every parameter stored as \"") + value + "\"", xmlBlob (*makeStateXml ("Novu", value)));

    blobs.emplace_back ("foreign root tag", xmlBlob (*makeStateXml ("SomeOtherPlugin", "0")));
    blobs.emplace_back ("editor size from another planet",
                        [] { auto xml = makeStateXml ("Novu", "50"); xml->setAttribute ("pluginEditorWidth", "2147483647");
                             xml->setAttribute ("pluginEditorHeight", "-5"); xml->setAttribute ("lockedParams", ";;;nonsense;wet;wet;");
                             return xmlBlob (*xml); }());

    for (auto& [name, blob] : blobs)
    {
        SCOPED_TRACE (name.toStdString());
        HostedState::setProcessorState (*instance.plugin, blob);
        instance.expectHealthy (random);

        // Whatever the damaged blob did, the good state still restores in full. Twice: a blob
        // may lock parameters, and locked ones keep their values through the next restore.
        for (int i = 0; i < 2; ++i)
            instance.plugin->setStateInformation (good.getData(), (int) good.getSize());

        EXPECT_EQ (HostedState::getProcessorState (*instance.plugin).toBase64Encoding(), goodBytes.toBase64Encoding());
    }

    // The host's own wrapping damaged: no component state, an empty one, no XML at all.
    for (auto* hostXml : { "<VST3PluginState/>", "<VST3PluginState><IComponent></IComponent></VST3PluginState>",
                           "<VST3PluginState><IComponent>!!!</IComponent></VST3PluginState>" })
        if (auto xml = juce::parseXML (hostXml))
        {
            const auto blob = xmlBlob (*xml);
            instance.plugin->setStateInformation (blob.getData(), (int) blob.getSize());
            instance.expectHealthy (random);
        }

    instance.plugin->setStateInformation (nullptr, 0);
    instance.expectHealthy (random);
}

TEST (TortureState, OlderBlobsNamingAPresetByPathAreSafe)
{
    Instance instance;
    ASSERT_NE (instance.plugin, nullptr);
    juce::Random random (24);
    NOVU_GET_STATE_OR_SKIP (instance, defaults)

    // Paths a project saved on another machine, or crafted on purpose, may name.
    const char* const paths[] {
        "/Library/Application Support/Velmor/Novu/presets/Missing.vlpreset",
        "~/Library/Application Support/Velmor/Novu/presets/Missing.vlpreset",
        "/Library/Application Support/Velmor/../../../../../etc/passwd",
        "C:\\Users\\Someone\\AppData\\Roaming\\Velmor\\Novu\\presets\\Warm.vlpreset",
        "/etc/passwd",
        "/dev/zero",
        "/dev/urandom",
        "/proc/self/mem",
        "/",
        "relative/path.vlpreset",
        "\\\\server\\share\\preset.vlpreset",
        "",
    };

    for (auto* path : paths)
    {
        SCOPED_TRACE (path);
        auto xml = makeStateXml ("Novu", "1");
        xml->setAttribute ("lastPreset", path);
        HostedState::setProcessorState (*instance.plugin, xmlBlob (*xml));
        instance.expectHealthy (random);

        // The blob's own values apply: "Feedback" stored as 1 shows 1.
        EXPECT_EQ (findParameterByName (*instance.plugin, "Feedback")->getCurrentValueAsText(), "1");
    }
}

// The processor's own entry point, as other wrappers call it: sizes the VST3 wrapper never passes.
TEST (TortureState, ProcessorTakesAnyBlobDirectly)
{
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    ASSERT_NE (processor, nullptr);
    juce::Random random (25);

    processor->setStateInformation (nullptr, 0);

    for (int size = 0; size < 64; ++size)
    {
        const auto bytes = randomBytes (random, (size_t) size);
        processor->setStateInformation (size == 0 ? nullptr : bytes.getData(), size);
    }

    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    processor->setStateInformation (saved.getData(), (int) saved.getSize());

    for (auto* parameter : processor->getParameters())
        EXPECT_TRUE (parameter->getValue() >= 0.0f && parameter->getValue() <= 1.0f) << parameter->getName (64);
}
} // namespace tortureStateTest
