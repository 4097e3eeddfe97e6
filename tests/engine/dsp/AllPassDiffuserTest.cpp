#include "AllPassDiffuser.h"

#include <gtest/gtest.h>

namespace allPassDiffuserTest
{
namespace
{
/** The delays a stage should have for a walk value: base × scale × size × (1 - value × depth),
    held inside the stage. */
float expectedDelay (const AllPassDiffuser& diffuser, int stage, int channel, float walkValue, float depth)
{
    const auto base = (float) (channel == 0 ? AllPassDiffuser::baseDelaysLeft : AllPassDiffuser::baseDelaysRight)[(size_t) stage];
    const auto factor = (float) diffuser.getScale() * diffuser.getSize() * (1.0f - walkValue * depth);
    const auto length = (float) diffuser.getStage (stage).getLength (channel);
    return juce::jlimit (1.0f, length, base * factor);
}
} // namespace

TEST (AllPassDiffuser, DelaysFollowTheWalksSampleBySample)
{
    // The diffuser's stage delays against seven walks of the same seeds stepped one sample at a
    // time, through rate changes, a moving depth, a stop, a restart and a new sample rate, each
    // falling at an odd sample.
    AllPassDiffuser diffuser;
    std::array<RandomWalkModulator, AllPassDiffuser::numStages> walks;
    for (size_t i = 0; i < walks.size(); ++i)
        walks[i].setRandomSeed (AllPassDiffuser::firstModulatorSeed + (juce::int64) i * AllPassDiffuser::stageSeedStride);

    auto prepare = [&] (double rate) {
        diffuser.prepare (rate);
        for (auto& w : walks)
            w.prepare ((float) rate);
    };
    auto setRate = [&] (float hz) {
        diffuser.setModRate (hz);
        for (auto& w : walks)
            w.setFrequency (hz);
    };

    prepare (48000.0);
    diffuser.setSize (0.7f);
    setRate (1000.0f);
    auto depth = 0.3f;

    for (int n = 0; n < 6000; ++n)
    {
        if (n == 1001) setRate (3.0f);
        if (n >= 2003 && n < 2103) depth += 0.002f;
        if (n == 3005) setRate (0.0f);
        if (n == 3507) depth = 0.1f;
        if (n == 4011) setRate (50.0f);
        if (n == 4513) prepare (96000.0);
        if (n == 5017) setRate (0.002f);

        diffuser.setModDepth (depth);
        float a = 0.0f, b = 0.0f, shortA, shortB;
        diffuser.process (a, b, shortA, shortB);

        for (int i = 0; i < AllPassDiffuser::numStages; ++i)
        {
            const auto value = walks[(size_t) i].getNextValue();
            for (int c = 0; c < 2; ++c)
                ASSERT_EQ (diffuser.getStage (i).getDelay (c), expectedDelay (diffuser, i, c, value, depth))
                    << "sample " << n << ", stage " << i << ", channel " << c;
        }
    }
}
} // namespace allPassDiffuserTest
