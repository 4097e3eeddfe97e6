// What a DAW sees of the parameters when it loads the built Novu.vst3.

#include "support/HostedNovu.h"

#include <gtest/gtest.h>

// A fresh instance must present its twenty-four product parameters in this order, each showing its
// default, then the bypass parameter last, for 25 in all.
TEST (HostedParameters, HostSeesTheTwentyFourParametersThenBypass)
{
    auto plugin = novu::test::loadHostedNovu();
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getName(), "Novu");

    // Pairs the name a host shows for a parameter with the text its default value reads as.
    struct Expected
    {
        const char* name;
        const char* defaultText;
    };

    // Compared by index, so entry i must match the host's parameter i; moving a parameter in the
    // product breaks this list even if names and defaults are unchanged.
    const Expected expected[] = {
        { "Sync Pre-Delay", "Free" },
        { "Pre-Delay ms", "0.0" },
        { "Pre-Delay Note", "1/16" },
        { "Feedback", "50" },
        { "Size", "80" },
        { "Diffusion", "100" },
        { "Freeze", "Disabled" },
        { "Low Cut", "10" },
        { "High Cut", "20000" },
        { "Shift I", "+1 Oct." },
        { "Shift I Level", "90" },
        { "Shift I Reverse", "Reverse Disabled" },
        { "Shift II", "+2 Oct." },
        { "Shift II Level", "75" },
        { "Shift II Reverse", "Reverse Disabled" },
        { "Shift III", "0" },
        { "Shift III Reverse", "Reverse Disabled" },
        { "Shift III Level", "0" },
        { "Width", "100" },
        { "Mod", "50" },
        { "dry", "-6.0" },
        { "wet", "-6.0" },
        { "Enable Dry Signal", "Enabled" },
        { "Enable Wet Signal", "Enabled" },
    };

    const auto& params = plugin->getParameters();
    // One more than the list, for the bypass parameter that follows the product's own.
    ASSERT_EQ (params.size(), (int) std::size (expected) + 1);

    for (int i = 0; i < (int) std::size (expected); ++i)
    {
        auto* p = params[i];
        EXPECT_EQ (p->getName (1024), juce::String (expected[i].name)) << "parameter " << i;
        EXPECT_EQ (p->getText (p->getDefaultValue(), 1024), juce::String (expected[i].defaultText)) << expected[i].name;
        // Both the default's text and the current text are checked, so a freshly loaded instance
        // must sit at its defaults.
        EXPECT_EQ (p->getCurrentValueAsText(), juce::String (expected[i].defaultText)) << expected[i].name;
    }

    auto* bypass = params.getLast();
    // Compared by pointer: the last parameter must be the very object the instance reports as its
    // bypass.
    EXPECT_EQ (bypass, plugin->getBypassParameter());
}

TEST (HostedParameters, LabelsAndTextEntryReachTheHost)
{
    auto plugin = novu::test::loadHostedNovu();
    ASSERT_NE (plugin, nullptr);

    auto* dry = novu::test::findParameterByName (*plugin, "dry");
    ASSERT_NE (dry, nullptr);
    // Trimmed, so spaces around the unit do not matter.
    EXPECT_EQ (dry->getLabel().trim(), "dB");
    // A round trip through the host's text entry: typing "-inf" must reach the floor and show as
    // "-inf" again.
    EXPECT_EQ (dry->getText (dry->getValueForText ("-inf"), 1024), "-inf");

    auto* shift = novu::test::findParameterByName (*plugin, "Shift I");
    ASSERT_NE (shift, nullptr);
    // The same round trip for a shift amount typed as an interval name.
    EXPECT_EQ (shift->getText (shift->getValueForText ("+5th"), 1024), "+5th");
}
