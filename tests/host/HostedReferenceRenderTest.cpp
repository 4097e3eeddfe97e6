// The render that the Windows build of Novu is compared with (tests/windows): made here by the
// Linux build and left in the test-artefacts folder.

#include "support/HostedRender.h"
#include "support/ReferenceRender.h"

#include <gtest/gtest.h>

TEST (HostedReferenceRender, RenderIsRepeatableAndIsWrittenForTheWindowsComparison)
{
    namespace reference = novu::test::referenceRender;

    const auto first = reference::render();
    ASSERT_GT (first.getNumSamples(), 0);
    EXPECT_TRUE (novu::test::allFinite (first));
    EXPECT_GT (novu::test::energyBetween (first, first.getNumSamples() / 2, first.getNumSamples()), 1.0e-4);

    // Two fresh instances agree to the bit: what differs on Windows comes from the build.
    novu::test::expectIdentical (first, reference::render(), "a second instance");

    const auto file = juce::File (NOVU_TEST_OUTPUT_DIR).getChildFile (reference::fileName);
    ASSERT_TRUE (reference::write (first, file)) << file.getFullPathName();

    const auto back = reference::read (file);
    ASSERT_TRUE (back.has_value());
    novu::test::expectIdentical (first, *back, "the file read back");
}
