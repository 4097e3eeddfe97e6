// The Standalone application's settings: the framework's file, read strictly, with the values its
// window and plug-in holder keep.

#include "support/PropertiesFiles.h"
#include "support/ScopedDataRoot.h"
#include "support/StoredDataPaths.h"

#include <vl_plugin_core/vl_plugin_core.h>
#include <gtest/gtest.h>

namespace standaloneAppSettingsTest
{
namespace
{
using novu::test::bytesOf;
using novu::test::PropertiesCount;
using vl::pluginCore::StandaloneAppSettings;

/** The settings file in a folder of its own, below the redirected user folder. */
struct StandaloneSettingsTest : ::testing::Test
{
    novu::test::ScopedDataRoot dataRoot;
    juce::File file = dataRoot.getUserFolder().getChildFile ("standalone").getChildFile ("Novu.settings");
    juce::File setAside = file.getSiblingFile ("Novu.settings.damaged");

    void SetUp() override { ASSERT_TRUE (file.getParentDirectory().createDirectory()); }
};
} // namespace

#if JUCE_LINUX
TEST (StandaloneAppSettings, LiveWhereTheFrameworksStandaloneApplicationKeepsThem)
{
    EXPECT_EQ (StandaloneAppSettings::getDefaultFile().getFullPathName(),
               juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/Novu.settings").getFullPathName());
}
#endif

TEST_F (StandaloneSettingsTest, TheAudioSetUpAndTheLargestPluginStateSurviveASave)
{
    // The largest state the plug-in reads, in the base64 the holder stores.
    juce::MemoryBlock state (4 << 20);
    juce::Random (2).fillBitsRandomly (state.getData(), state.getSize());
    const auto setup = novu::test::StoredDataPaths::frameworkAudioSetup();

    {
        StandaloneAppSettings settings (file);
        settings.setValue ("audioSetup", &setup);
        settings.setValue ("shouldMuteInput", true);
        settings.setValue ("filterState", state.toBase64Encoding());
        settings.setValue ("lastStateFile", "/home/someone/Novu state.xml");
        settings.setValue ("windowX", -20);
        ASSERT_TRUE (settings.save());
    }

    StandaloneAppSettings settings (file);
    const auto readSetup = settings.getXmlValue ("audioSetup");
    ASSERT_NE (readSetup, nullptr);
    EXPECT_TRUE (readSetup->isEquivalentTo (&setup, false)) << readSetup->toString();

    juce::MemoryBlock readState;
    EXPECT_TRUE (readState.fromBase64Encoding (settings.getValue ("filterState")));
    EXPECT_EQ (readState, state);
    EXPECT_TRUE (settings.getBoolValue ("shouldMuteInput", false));
    EXPECT_EQ (settings.getValue ("lastStateFile"), "/home/someone/Novu state.xml");
    EXPECT_EQ (settings.getIntValue ("windowX", 0), -20);
    EXPECT_FALSE (setAside.exists());
}

TEST_F (StandaloneSettingsTest, AFileTheFrameworksApplicationWroteIsRead)
{
    const auto setup = novu::test::StoredDataPaths::frameworkAudioSetup();

    {
        juce::PropertiesFile framework (file, {});
        framework.setValue ("audioSetup", &setup);
        framework.setValue ("shouldMuteInput", false);
        framework.setValue ("windowY", 300);
        ASSERT_TRUE (framework.save());
    }

    StandaloneAppSettings settings (file);
    const auto readSetup = settings.getXmlValue ("audioSetup");
    ASSERT_NE (readSetup, nullptr);
    EXPECT_TRUE (readSetup->isEquivalentTo (&setup, false));
    EXPECT_FALSE (settings.getBoolValue ("shouldMuteInput", true));
    EXPECT_EQ (settings.getIntValue ("windowY", 0), 300);
}

TEST_F (StandaloneSettingsTest, ADamagedFileIsSetAsideWithItsBytesAndNeverWrittenOver)
{
    // A document type with an entity that refers to itself, nesting 100,000 levels deep, a
    // processing instruction inside the root followed by text: the framework's application
    // crashes or hangs on each at every start, as the file and inside the audio set-up.
    auto cases = novu::test::propertiesFilesDamagedByEachDocument ("audioSetup", "DEVICESETUP");

    // The framework's application writes over this one, keeping nothing.
    cases.push_back ({ "plain garbage", bytesOf (juce::String ("garbage, not settings")) });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setAside.deleteFile();
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        {
            StandaloneAppSettings settings (file);
            EXPECT_EQ (settings.getAllProperties().size(), 0);
            EXPECT_EQ (settings.getXmlValue ("audioSetup"), nullptr);
            EXPECT_FALSE (file.exists());

            // What the window stores as the application quits.
            settings.setValue ("windowX", 10);
        }

        EXPECT_EQ (bytesOf (setAside), c.bytes);
        EXPECT_EQ (StandaloneAppSettings (file).getIntValue ("windowX", 0), 10);
    }
}

TEST_F (StandaloneSettingsTest, AFileAtAnyLimitKeepsEveryValueThroughTheApplicationsSave)
{
    namespace limits = vl::pluginCore::storedXmlLimits;

    struct Case
    {
        const char* name;
        PropertiesCount count;
        int limit;
        const char* key;        ///< of the values that hold what is counted
        bool applicationsSaved; ///< else the file stays as it was
    };

    const Case cases[] = {
        { "as many values as a file holds besides the application's", PropertiesCount::values, 1024, "v", true },
        { "as many elements as a document holds", PropertiesCount::elements, limits::mostElements, "v", true },
        { "as many attributes as a document holds", PropertiesCount::attributes, limits::mostAttributes, "v", true },
        { "as many names as a document holds", PropertiesCount::distinctNames, limits::mostDistinctNames, "v", true },
        // The application's own values carry the file past its size: nothing is written, and the
        // window's position waits for a file with room for it.
        { "as many bytes as the file may hold", PropertiesCount::bytes, (int) StandaloneAppSettings::largestFileSize, "v", false },
        // A larger plug-in state than the one the holder writes now.
        { "as many bytes, most of them the plug-in's state", PropertiesCount::bytes, (int) StandaloneAppSettings::largestFileSize, "filterState", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // One more is set aside: the file holds as much as it may.
        const auto beyond = novu::test::propertiesFileHolding (c.count, c.limit + 1, c.key);
        ASSERT_TRUE (file.replaceWithData (beyond.getData(), beyond.getSize()));
        EXPECT_EQ (StandaloneAppSettings (file).getAllProperties().size(), 0);
        EXPECT_TRUE (setAside.existsAsFile());
        ASSERT_TRUE (setAside.deleteFile());

        const auto bytes = novu::test::propertiesFileHolding (c.count, c.limit, c.key);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        juce::StringPairArray read (false), written (false);

        {
            StandaloneAppSettings settings (file);
            read = settings.getAllProperties();
            ASSERT_GT (read.size(), 0);
            novu::test::StoredDataPaths::writeAsTheStandaloneQuits (settings);
            written = settings.getAllProperties();
            EXPECT_EQ (settings.save(), c.applicationsSaved);
        }

        if (! c.applicationsSaved)
        {
            EXPECT_EQ (bytesOf (file), bytes);
        }

        StandaloneAppSettings settings (file);
        EXPECT_FALSE (setAside.exists());
        EXPECT_TRUE (settings.getAllProperties() == (c.applicationsSaved ? written : read)) << settings.getAllProperties().size() << " values";
    }
}
} // namespace standaloneAppSettingsTest
