// What a host lists for the built bundle: the CMake project's name and version, and the maker.

#include "support/HostedNovu.h"
#include "support/ProjectIdentity.h"

#include <gtest/gtest.h>

TEST (HostedIdentity, TheBundleReportsTheProjectsNameVersionAndMaker)
{
    const auto project = novu::test::readProjectIdentity();
    ASSERT_TRUE (project.version.isNotEmpty()) << "the project line of the root CMakeLists.txt";

    auto instance = novu::test::loadHostedNovu();
    ASSERT_NE (instance, nullptr);

    const auto description = instance->getPluginDescription();
    EXPECT_EQ (description.name, project.name);
    EXPECT_EQ (description.version, project.version);
    EXPECT_EQ (description.manufacturerName, "Velmor");
    EXPECT_EQ (instance->getName(), project.name);
}
