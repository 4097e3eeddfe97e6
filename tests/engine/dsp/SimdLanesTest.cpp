/*
 * Checks, one operation at a time, the lane types' conversions, comparisons, masked keep, zero and
 * select, shuffles, loads and stores, and integer index wrapping. Each test builds lanes from
 * literals and reads them back through lanesOf, so a failure names its lane. The tests share no
 * state.
 */
#include "SimdLanes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace simdLanesTest
{
// The lane types must behave as C++ arithmetic does on each lane, in both of their forms (the
// vector one and the scalar one that NOVU_SCALAR_DSP selects): the audio path relies on these
// rules for its rounding of delays, its NaN guards and its channel shuffles.

namespace
{
using simd::Double2;
using simd::Float4;
using simd::Int4;

// Copies the four lanes into a std::array so that EXPECT_EQ compares every lane at once and prints
// them all on failure.
std::array<float, 4> lanesOf (Float4 x)
{
    return { x.get<0>(), x.get<1>(), x.get<2>(), x.get<3>() };
}

std::array<int, 4> lanesOf (Int4 x)
{
    return { x.get<0>(), x.get<1>(), x.get<2>(), x.get<3>() };
}

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();
} // namespace

TEST (SimdLanes, ConversionsTruncateTowardZeroAsACastDoes)
{
    struct Case
    {
        float x;
    } cases[] { { -2.5f }, { -0.75f }, { 0.75f }, { 3.999f }, { 1.0e6f }, { -1.0e6f }, { 7.0f }, { -7.0f } };

    // Takes the cases four at a time, one vector each; a trailing group shorter than four is
    // skipped, and the eight cases make two vectors.
    for (size_t i = 0; i + 3 < std::size (cases); i += 4)
    {
        const Float4 x { cases[i].x, cases[i + 1].x, cases[i + 2].x, cases[i + 3].x };
        const auto truncated = lanesOf (simd::truncate (x));
        const auto back = lanesOf (simd::toFloat (simd::truncate (x)));

        for (size_t k = 0; k < 4; ++k)
        {
            EXPECT_EQ (truncated[k], (int) cases[i + k].x) << cases[i + k].x;
            EXPECT_EQ (back[k], (float) (int) cases[i + k].x) << cases[i + k].x;
        }
    }

    // Truncation goes toward zero rather than down: 32767.75 gives 32767 and -0.25 gives 0, not
    // -1.
    const Double2 phases { 32767.75, -0.25 };
    const auto wholes = simd::truncate (phases);
    EXPECT_EQ (wholes.get<0>(), 32767);
    EXPECT_EQ (wholes.get<1>(), 0);

    // Subtracting the whole part back leaves a fraction with the phase's sign: 0.75 and -0.25,
    // both exact in float.
    const auto fractions = simd::toFloat (phases - simd::toDoubleLow (wholes));
    EXPECT_EQ (fractions.get<0>(), 0.75f);
    EXPECT_EQ (fractions.get<1>(), -0.25f);
}

TEST (SimdLanes, ComparisonsAreFalseForNaNAndMasksKeepOrZeroWholeLanes)
{
    const Float4 x { notANumber, -infinity, -0.5f, 2.0f };

    // A true lane is all bits set (-1) and a false one is 0; the NaN lane is false even when
    // compared with itself.
    EXPECT_EQ (lanesOf (x == x), (std::array<int, 4> { 0, -1, -1, -1 }));
    EXPECT_EQ (lanesOf (x > Float4 (0.0f)), (std::array<int, 4> { 0, 0, 0, -1 }));
    EXPECT_EQ (lanesOf (x < Float4 (0.0f)), (std::array<int, 4> { 0, -1, -1, 0 }));

    // x - x is 0 for finite lanes only: the guard that drops non-finite input.
    const auto finite = lanesOf (simd::keepWhere (x, x - x == Float4()));
    EXPECT_EQ (finite, (std::array<float, 4> { 0.0f, 0.0f, -0.5f, 2.0f }));
    // The dropped NaN and -infinity lanes come out as +0.0, not -0.0.
    EXPECT_FALSE (std::signbit (finite[0]));
    EXPECT_FALSE (std::signbit (finite[1]));

    // Lanes where the mask is true become zero; the NaN lane of x compares false, so lane 0 keeps
    // its 1.0.
    EXPECT_EQ (lanesOf (simd::zeroWhere (Float4 { 1.0f, -infinity, -0.5f, 2.0f }, x < Float4 (0.0f))),
               (std::array<float, 4> { 1.0f, 0.0f, 0.0f, 2.0f }));

    // The first value is taken where the mask is true and the second elsewhere, so the NaN lane
    // passes through unchanged.
    const auto picked = lanesOf (simd::select (x > Float4 (0.0f), Float4 (10.0f), x));
    EXPECT_TRUE (std::isnan (picked[0]));
    EXPECT_EQ (picked[1], -infinity);
    EXPECT_EQ (picked[2], -0.5f);
    EXPECT_EQ (picked[3], 10.0f);

    const auto magnitudes = lanesOf (simd::abs (Float4 { -0.0f, -3.0f, 4.0f, -infinity }));
    EXPECT_EQ (magnitudes, (std::array<float, 4> { 0.0f, 3.0f, 4.0f, infinity }));
    EXPECT_FALSE (std::signbit (magnitudes[0]));
}

TEST (SimdLanes, DoubleComparisonsSelectWholeDoubleLanes)
{
    const Double2 cycle (32768.0);
    const Double2 phase { -0.5, 32768.25 };

    // The second select tests the result of the first: -0.5 becomes 32767.5, and 32768.25 becomes
    // 0.25.
    auto wrapped = simd::select (phase < 0.0, phase + cycle, phase);
    wrapped = simd::select (wrapped >= cycle, wrapped - cycle, wrapped);

    EXPECT_EQ (wrapped.get<0>(), 32767.5);
    EXPECT_EQ (wrapped.get<1>(), 0.25);
}

TEST (SimdLanes, ShufflesLoadsAndStoresMoveTheNamedLanes)
{
    const Float4 a { 0.0f, 1.0f, 2.0f, 3.0f };
    const Float4 b { 10.0f, 11.0f, 12.0f, 13.0f };

    struct Case
    {
        Float4 result;
        std::array<float, 4> expected;
    } cases[] {
        { Float4::shuffle<0, 2, 1, 3> (a, b), { 0.0f, 2.0f, 11.0f, 13.0f } },
        { Float4::shuffle<1, 0, 3, 2> (a, a), { 1.0f, 0.0f, 3.0f, 2.0f } },
        { Float4::shuffle<1, 3, 1, 3> (a, b), { 1.0f, 3.0f, 11.0f, 13.0f } },
        { Float4::shuffle<3, 3, 0, 0> (b, a), { 13.0f, 13.0f, 0.0f, 0.0f } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (lanesOf (c.result), c.expected);

    const float memory[] { 5.0f, 6.0f, 7.0f, 8.0f, 9.0f };
    EXPECT_EQ (lanesOf (Float4::load (memory + 1)), (std::array<float, 4> { 6.0f, 7.0f, 8.0f, 9.0f }));
    // Two floats come from each pointer: memory[3], memory[4], then memory[0], memory[1].
    EXPECT_EQ (lanesOf (Float4::loadPairs (memory + 3, memory)), (std::array<float, 4> { 8.0f, 9.0f, 5.0f, 6.0f }));

    float stored[] { -1.0f, -1.0f, -1.0f, -1.0f };
    // Only lanes 0 and 1 are written, and the floats on either side keep their -1.
    Float4 { 1.5f, 2.5f, 3.5f, 4.5f }.storeLowPair (stored + 1);
    EXPECT_EQ ((std::array<float, 4> { stored[0], stored[1], stored[2], stored[3] }), (std::array<float, 4> { -1.0f, 1.5f, 2.5f, -1.0f }));
}

TEST (SimdLanes, IntLanesWrapIndicesIntoACircle)
{
    constexpr int length = 100;
    const Int4 positions { -3, 0, 99, 100 };

    // A mask ANDed with length gives length or 0. One add and one subtract wrap only positions
    // within one length of the range, so -3 becomes 97 and 100 becomes 0.
    auto wrapped = positions + ((positions < 0) & length);
    wrapped -= (wrapped >= length) & length;

    EXPECT_EQ (lanesOf (wrapped), (std::array<int, 4> { 97, 0, 99, 0 }));
    EXPECT_EQ (lanesOf (positions > 0), (std::array<int, 4> { 0, 0, -1, -1 }));
    // Inverting the mask and ORing in 1 gives -1 where the mask is false and 1 where it is true.
    EXPECT_EQ (lanesOf (~(positions > 0) | Int4 (1)), (std::array<int, 4> { -1, -1, 1, 1 }));
}
} // namespace simdLanesTest
