/*
 * Checks SharedCoreLookAndFeel, which behaves as a counted share of one core LookAndFeel. While
 * any share exists, that instance is the framework's default look, and a later share gets the same
 * object. When the last share goes, the framework's own default comes back. The next share then
 * creates and installs a new instance.
 */
#include <gtest/gtest.h>
#include <vl_plugin_core/vl_plugin_core.h>

namespace
{
using vl::pluginCore::SharedCoreLookAndFeel;

TEST (DefaultLookAndFeelHolderTest, SharesOneLookAndFeelAndUninstallsItWithTheLastShare)
{
    auto& frameworkDefault = juce::LookAndFeel::getDefaultLookAndFeel();

    auto first = std::make_unique<SharedCoreLookAndFeel>();
    auto* shared = &(*first)->get();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), shared);

    auto second = std::make_unique<SharedCoreLookAndFeel>();
    EXPECT_EQ (&(*second)->get(), shared);

    first.reset();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), shared); // one share still open

    juce::Component component; // a component without a look-and-feel of its own follows the default
    EXPECT_EQ (&component.getLookAndFeel(), shared);

    second.reset();
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), shared);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &frameworkDefault);
    // A component that follows the default no longer sees any core look once the last share is
    // gone.
    EXPECT_EQ (dynamic_cast<vl::pluginCore::LookAndFeel*> (&component.getLookAndFeel()), nullptr);
}

TEST (DefaultLookAndFeelHolderTest, NextShareAfterTheLastReleaseCreatesAFreshInstance)
{
    {
        SharedCoreLookAndFeel share;
        EXPECT_NE (dynamic_cast<vl::pluginCore::LookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    }
    EXPECT_EQ (dynamic_cast<vl::pluginCore::LookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);

    SharedCoreLookAndFeel again;
    // The new share's instance is the one now installed as the default.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &again->get());
}
} // namespace
