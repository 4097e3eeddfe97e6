#pragma once

namespace novu::test
{
/** How much work the long-running robustness tests do. The environment variable
    NOVU_TEST_WORKLOAD, a factor (default 1), scales their iteration counts and audio lengths;
    the sanitizer runs in CI set it below 1 because instrumented code runs several times slower. */
class TestWorkload
{
public:
    static double getFactor();

    /** fullCount scaled by the factor, never below minimum. */
    static int scale (int fullCount, int minimum = 1);
};
} // namespace novu::test
