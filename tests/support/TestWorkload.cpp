/*
 * Reads a workload factor from the environment once per process and scales counts by it.
 */
#include "TestWorkload.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace novu::test
{
double TestWorkload::getFactor()
{
    static const double factor = [] {
        if (const char* text = std::getenv ("NOVU_TEST_WORKLOAD"))
        {
            const double value = std::atof (text);

            if (std::isfinite (value) && value > 0.0)
                return value;
        }

        return 1.0;
    }();

    return factor;
}

int TestWorkload::scale (int fullCount, int minimum)
{
    // For example, 3 at factor 0.1 rounds to 0, so the minimum of 1 is returned.
    return std::max (minimum, (int) std::lround (fullCount * getFactor()));
}
} // namespace novu::test
