// The product's name and version are written once, in the CMake project; what the processor shows
// and what the format wrappers report must read the same.

#include "support/CoreTestProcessor.h"
#include "support/ProjectIdentity.h"
#include "support/ScopedDataRoot.h"

#include "NovuAudioProcessor.h"

#include <gtest/gtest.h>

TEST (PluginIdentity, NameAndVersionAreTheCMakeProjects)
{
    const auto project = novu::test::readProjectIdentity();
    ASSERT_EQ (project.name, "Novu") << "the project line of the root CMakeLists.txt";
    ASSERT_TRUE (project.version.matchesWildcard ("*.*.*", false)) << project.version;

    EXPECT_EQ (juce::String (JucePlugin_Name), project.name);
    EXPECT_EQ (juce::String (JucePlugin_VersionString), project.version);

    novu::test::ScopedDataRoot dataRoot;
    auto core = novu::test::makeCoreTestProcessor();
    EXPECT_EQ (core->getName(), project.name);
    EXPECT_EQ (core->getCompanyName(), "Velmor");
    EXPECT_EQ (core->getVersionString(), project.version);
    EXPECT_TRUE (core->getVersionText().endsWith (" " + project.version + "  (Mar 26 2023)")) << core->getVersionText();

    NovuAudioProcessor product;
    EXPECT_EQ (product.getName(), project.name);
    EXPECT_TRUE (product.getVersionText().startsWith ("v" + project.version + " - ")) << product.getVersionText();
}
