#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

/** The small vector types of the audio path: four float lanes (`Float4`), four int lanes
    (`Int4`, also the result of a lane-wise comparison: all bits set where true) and two double
    lanes (`Double2`).

    They give the DSP classes arithmetic, comparisons, masks, selects and the few shuffles the
    stereo pairs need, in standard C++. On x86-64 every operation is one or two SSE2
    instructions; elsewhere, or when NOVU_SCALAR_DSP is defined, plain loops over small arrays
    do the same. Both give the same bits: lane-wise IEEE arithmetic in the same order, the same
    truncating conversions, and comparisons that are false for NaN. */

#if ! defined(NOVU_SCALAR_DSP) && (defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64))
 #define NOVU_SIMD_SSE2 1
 #include <emmintrin.h>
#else
 #define NOVU_SIMD_SSE2 0
#endif

namespace simd
{
struct Int4;
struct Float4;
struct Double2;

#if NOVU_SIMD_SSE2

//==============================================================================
struct Int4
{
    __m128i v;

    Int4() noexcept : v (_mm_setzero_si128()) {}
    Int4 (int x) noexcept : v (_mm_set1_epi32 (x)) {}
    Int4 (int a, int b, int c, int d) noexcept : v (_mm_setr_epi32 (a, b, c, d)) {}
    explicit Int4 (__m128i x) noexcept : v (x) {}

    template <int lane>
    int get() const noexcept
    {
        static_assert (lane >= 0 && lane < 4, "four lanes");
        return _mm_cvtsi128_si32 (_mm_shuffle_epi32 (v, _MM_SHUFFLE (lane, lane, lane, lane)));
    }

    friend Int4 operator+ (Int4 a, Int4 b) noexcept { return Int4 (_mm_add_epi32 (a.v, b.v)); }
    friend Int4 operator- (Int4 a, Int4 b) noexcept { return Int4 (_mm_sub_epi32 (a.v, b.v)); }
    friend Int4 operator& (Int4 a, Int4 b) noexcept { return Int4 (_mm_and_si128 (a.v, b.v)); }
    friend Int4 operator| (Int4 a, Int4 b) noexcept { return Int4 (_mm_or_si128 (a.v, b.v)); }
    friend Int4 operator~(Int4 a) noexcept { return Int4 (_mm_xor_si128 (a.v, _mm_set1_epi32 (-1))); }
    Int4& operator+= (Int4 b) noexcept { return *this = *this + b; }
    Int4& operator-= (Int4 b) noexcept { return *this = *this - b; }

    friend Int4 operator<(Int4 a, Int4 b) noexcept { return Int4 (_mm_cmplt_epi32 (a.v, b.v)); }
    friend Int4 operator> (Int4 a, Int4 b) noexcept { return Int4 (_mm_cmpgt_epi32 (a.v, b.v)); }
    friend Int4 operator>= (Int4 a, Int4 b) noexcept { return ~(a < b); }
};

//==============================================================================
struct Float4
{
    __m128 v;

    Float4() noexcept : v (_mm_setzero_ps()) {}
    Float4 (float x) noexcept : v (_mm_set1_ps (x)) {}
    Float4 (float a, float b, float c, float d) noexcept : v (_mm_setr_ps (a, b, c, d)) {}
    explicit Float4 (__m128 x) noexcept : v (x) {}

    /** Four floats from p, which need not be aligned. */
    static Float4 load (const float* p) noexcept { return Float4 (_mm_loadu_ps (p)); }

    /** Two floats from each of low and high, in that order. */
    static Float4 loadPairs (const float* low, const float* high) noexcept
    {
        // Each pair travels as the bits of one double: one 8-byte load apiece.
        double lowPair, highPair;
        std::memcpy (&lowPair, low, sizeof (lowPair));
        std::memcpy (&highPair, high, sizeof (highPair));
        return Float4 (_mm_castpd_ps (_mm_setr_pd (lowPair, highPair)));
    }

    /** Stores lanes 0 and 1. */
    void storeLowPair (float* p) const noexcept
    {
        const auto pair = _mm_cvtsd_f64 (_mm_castps_pd (v));
        std::memcpy (p, &pair, sizeof (pair));
    }

    template <int lane>
    float get() const noexcept
    {
        static_assert (lane >= 0 && lane < 4, "four lanes");
        if constexpr (lane == 0)
            return _mm_cvtss_f32 (v);
        else
            return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (lane, lane, lane, lane)));
    }

    friend Float4 operator+ (Float4 a, Float4 b) noexcept { return Float4 (_mm_add_ps (a.v, b.v)); }
    friend Float4 operator- (Float4 a, Float4 b) noexcept { return Float4 (_mm_sub_ps (a.v, b.v)); }
    friend Float4 operator* (Float4 a, Float4 b) noexcept { return Float4 (_mm_mul_ps (a.v, b.v)); }
    friend Float4 operator/ (Float4 a, Float4 b) noexcept { return Float4 (_mm_div_ps (a.v, b.v)); }
    friend Float4 operator- (Float4 a) noexcept { return Float4 (_mm_xor_ps (a.v, _mm_set1_ps (-0.0f))); }
    Float4& operator+= (Float4 b) noexcept { return *this = *this + b; }
    Float4& operator-= (Float4 b) noexcept { return *this = *this - b; }
    Float4& operator*= (Float4 b) noexcept { return *this = *this * b; }

    friend Int4 operator<(Float4 a, Float4 b) noexcept { return Int4 (_mm_castps_si128 (_mm_cmplt_ps (a.v, b.v))); }
    friend Int4 operator> (Float4 a, Float4 b) noexcept { return Int4 (_mm_castps_si128 (_mm_cmpgt_ps (a.v, b.v))); }
    friend Int4 operator== (Float4 a, Float4 b) noexcept { return Int4 (_mm_castps_si128 (_mm_cmpeq_ps (a.v, b.v))); }

    /** Lanes a0 and a1 of a, then lanes b0 and b1 of b. */
    template <int a0, int a1, int b0, int b1>
    static Float4 shuffle (Float4 a, Float4 b) noexcept
    {
        static_assert (a0 >= 0 && a0 < 4 && a1 >= 0 && a1 < 4 && b0 >= 0 && b0 < 4 && b1 >= 0 && b1 < 4, "four lanes");
        return Float4 (_mm_shuffle_ps (a.v, b.v, _MM_SHUFFLE (b1, b0, a1, a0)));
    }
};

/** Each lane converted toward zero (as a C++ cast does). */
inline Int4 truncate (Float4 x) noexcept { return Int4 (_mm_cvttps_epi32 (x.v)); }
inline Float4 toFloat (Int4 x) noexcept { return Float4 (_mm_cvtepi32_ps (x.v)); }

/** Where the mask is set, a's lane, elsewhere b's. */
inline Float4 select (Int4 mask, Float4 a, Float4 b) noexcept
{
    const auto m = _mm_castsi128_ps (mask.v);
    return Float4 (_mm_or_ps (_mm_and_ps (m, a.v), _mm_andnot_ps (m, b.v)));
}

/** x where the mask is set, +0 elsewhere. */
inline Float4 keepWhere (Float4 x, Int4 mask) noexcept { return Float4 (_mm_and_ps (x.v, _mm_castsi128_ps (mask.v))); }
/** +0 where the mask is set, x elsewhere. */
inline Float4 zeroWhere (Float4 x, Int4 mask) noexcept { return Float4 (_mm_andnot_ps (_mm_castsi128_ps (mask.v), x.v)); }
/** The magnitude: x with its sign bit cleared. */
inline Float4 abs (Float4 x) noexcept { return Float4 (_mm_andnot_ps (_mm_set1_ps (-0.0f), x.v)); }

//==============================================================================
struct Double2
{
    __m128d v;

    Double2() noexcept : v (_mm_setzero_pd()) {}
    Double2 (double x) noexcept : v (_mm_set1_pd (x)) {}
    Double2 (double a, double b) noexcept : v (_mm_setr_pd (a, b)) {}
    explicit Double2 (__m128d x) noexcept : v (x) {}

    template <int lane>
    double get() const noexcept
    {
        static_assert (lane == 0 || lane == 1, "two lanes");
        if constexpr (lane == 0)
            return _mm_cvtsd_f64 (v);
        else
            return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v));
    }

    friend Double2 operator+ (Double2 a, Double2 b) noexcept { return Double2 (_mm_add_pd (a.v, b.v)); }
    friend Double2 operator- (Double2 a, Double2 b) noexcept { return Double2 (_mm_sub_pd (a.v, b.v)); }
    friend Double2 operator* (Double2 a, Double2 b) noexcept { return Double2 (_mm_mul_pd (a.v, b.v)); }

    friend Int4 operator<(Double2 a, Double2 b) noexcept { return Int4 (_mm_castpd_si128 (_mm_cmplt_pd (a.v, b.v))); }
    friend Int4 operator>= (Double2 a, Double2 b) noexcept { return Int4 (_mm_castpd_si128 (_mm_cmpge_pd (a.v, b.v))); }
};

/** Where the (64-bit wide) mask of a Double2 comparison is set, a's lane, elsewhere b's. */
inline Double2 select (Int4 mask, Double2 a, Double2 b) noexcept
{
    const auto m = _mm_castsi128_pd (mask.v);
    return Double2 (_mm_or_pd (_mm_and_pd (m, a.v), _mm_andnot_pd (m, b.v)));
}

/** Both lanes converted toward zero, into int lanes 0 and 1 (lanes 2 and 3 are 0). */
inline Int4 truncate (Double2 x) noexcept { return Int4 (_mm_cvttpd_epi32 (x.v)); }
/** Int lanes 0 and 1 as doubles. */
inline Double2 toDoubleLow (Int4 x) noexcept { return Double2 (_mm_cvtepi32_pd (x.v)); }
/** Both lanes rounded to float, in float lanes 0 and 1 (lanes 2 and 3 are 0). */
inline Float4 toFloat (Double2 x) noexcept { return Float4 (_mm_cvtpd_ps (x.v)); }

#else

//==============================================================================
// The scalar form: the same operations lane by lane.

namespace detail
{
/** The same bits read as another type of the same size. */
template <typename To, typename From>
To bitCast (From value) noexcept
{
    static_assert (sizeof (To) == sizeof (From), "same size");
    To result;
    std::memcpy (&result, &value, sizeof (result));
    return result;
}

inline std::uint32_t bitsOf (float x) noexcept { return bitCast<std::uint32_t> (x); }
inline float floatOf (std::uint32_t b) noexcept { return bitCast<float> (b); }
inline std::uint64_t bitsOf (double x) noexcept { return bitCast<std::uint64_t> (x); }
inline double doubleOf (std::uint64_t b) noexcept { return bitCast<double> (b); }
inline std::int32_t maskOf (bool condition) noexcept { return condition ? -1 : 0; }

/** Float to int toward zero; what does not fit gives the lowest int, as the vector form does. */
inline std::int32_t truncated (double x) noexcept
{
    return (x > -2147483649.0 && x < 2147483648.0) ? (std::int32_t) x : INT32_MIN;
}

/** op applied lane by lane to two sets of four lanes. */
template <typename Lanes, typename Op>
Lanes map (Lanes a, Lanes b, Op op) noexcept
{
    Lanes r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = op (a.v[i], b.v[i]);
    return r;
}
} // namespace detail

struct Int4
{
    std::int32_t v[4];

    Int4() noexcept : v { 0, 0, 0, 0 } {}
    Int4 (int x) noexcept : v { x, x, x, x } {}
    Int4 (int a, int b, int c, int d) noexcept : v { a, b, c, d } {}

    template <int lane>
    int get() const noexcept
    {
        static_assert (lane >= 0 && lane < 4, "four lanes");
        return v[lane];
    }

    // Wrapping arithmetic, as the vector form's.
    friend Int4 operator+ (Int4 a, Int4 b) noexcept
    {
        return detail::map (a, b, [] (std::int32_t x, std::int32_t y) { return (std::int32_t) ((std::uint32_t) x + (std::uint32_t) y); });
    }
    friend Int4 operator- (Int4 a, Int4 b) noexcept
    {
        return detail::map (a, b, [] (std::int32_t x, std::int32_t y) { return (std::int32_t) ((std::uint32_t) x - (std::uint32_t) y); });
    }
    friend Int4 operator& (Int4 a, Int4 b) noexcept
    {
        return detail::map (a, b, [] (std::int32_t x, std::int32_t y) { return x & y; });
    }
    friend Int4 operator| (Int4 a, Int4 b) noexcept
    {
        return detail::map (a, b, [] (std::int32_t x, std::int32_t y) { return x | y; });
    }
    friend Int4 operator~(Int4 a) noexcept
    {
        return detail::map (a, a, [] (std::int32_t x, std::int32_t) { return ~x; });
    }
    Int4& operator+= (Int4 b) noexcept { return *this = *this + b; }
    Int4& operator-= (Int4 b) noexcept { return *this = *this - b; }

    friend Int4 operator<(Int4 a, Int4 b) noexcept
    {
        return detail::map (a, b, [] (std::int32_t x, std::int32_t y) { return detail::maskOf (x < y); });
    }
    friend Int4 operator> (Int4 a, Int4 b) noexcept
    {
        return detail::map (a, b, [] (std::int32_t x, std::int32_t y) { return detail::maskOf (x > y); });
    }
    friend Int4 operator>= (Int4 a, Int4 b) noexcept
    {
        return detail::map (a, b, [] (std::int32_t x, std::int32_t y) { return detail::maskOf (x >= y); });
    }
};

struct Float4
{
    float v[4];

    Float4() noexcept : v { 0.0f, 0.0f, 0.0f, 0.0f } {}
    Float4 (float x) noexcept : v { x, x, x, x } {}
    Float4 (float a, float b, float c, float d) noexcept : v { a, b, c, d } {}

    static Float4 load (const float* p) noexcept
    {
        Float4 r;
        std::memcpy (r.v, p, sizeof (r.v));
        return r;
    }

    static Float4 loadPairs (const float* low, const float* high) noexcept
    {
        return { low[0], low[1], high[0], high[1] };
    }

    void storeLowPair (float* p) const noexcept
    {
        p[0] = v[0];
        p[1] = v[1];
    }

    template <int lane>
    float get() const noexcept
    {
        static_assert (lane >= 0 && lane < 4, "four lanes");
        return v[lane];
    }

    template <typename Op>
    static Int4 compare (Float4 a, Float4 b, Op op) noexcept
    {
        Int4 r;
        for (int i = 0; i < 4; ++i)
            r.v[i] = detail::maskOf (op (a.v[i], b.v[i]));
        return r;
    }

    friend Float4 operator+ (Float4 a, Float4 b) noexcept
    {
        return detail::map (a, b, [] (float x, float y) { return x + y; });
    }
    friend Float4 operator- (Float4 a, Float4 b) noexcept
    {
        return detail::map (a, b, [] (float x, float y) { return x - y; });
    }
    friend Float4 operator* (Float4 a, Float4 b) noexcept
    {
        return detail::map (a, b, [] (float x, float y) { return x * y; });
    }
    friend Float4 operator/ (Float4 a, Float4 b) noexcept
    {
        return detail::map (a, b, [] (float x, float y) { return x / y; });
    }
    friend Float4 operator- (Float4 a) noexcept
    {
        return detail::map (a, a, [] (float x, float) { return -x; });
    }
    Float4& operator+= (Float4 b) noexcept { return *this = *this + b; }
    Float4& operator-= (Float4 b) noexcept { return *this = *this - b; }
    Float4& operator*= (Float4 b) noexcept { return *this = *this * b; }

    friend Int4 operator<(Float4 a, Float4 b) noexcept
    {
        return compare (a, b, [] (float x, float y) { return x < y; });
    }
    friend Int4 operator> (Float4 a, Float4 b) noexcept
    {
        return compare (a, b, [] (float x, float y) { return x > y; });
    }
    friend Int4 operator== (Float4 a, Float4 b) noexcept
    {
        return compare (a, b, [] (float x, float y) { return x == y; });
    }

    template <int a0, int a1, int b0, int b1>
    static Float4 shuffle (Float4 a, Float4 b) noexcept
    {
        static_assert (a0 >= 0 && a0 < 4 && a1 >= 0 && a1 < 4 && b0 >= 0 && b0 < 4 && b1 >= 0 && b1 < 4, "four lanes");
        return { a.v[a0], a.v[a1], b.v[b0], b.v[b1] };
    }
};

inline Int4 truncate (Float4 x) noexcept
{
    return { detail::truncated (x.v[0]), detail::truncated (x.v[1]), detail::truncated (x.v[2]), detail::truncated (x.v[3]) };
}

inline Float4 toFloat (Int4 x) noexcept
{
    return { (float) x.v[0], (float) x.v[1], (float) x.v[2], (float) x.v[3] };
}

inline Float4 select (Int4 mask, Float4 a, Float4 b) noexcept
{
    Float4 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = detail::floatOf ((detail::bitsOf (a.v[i]) & (std::uint32_t) mask.v[i])
                                  | (detail::bitsOf (b.v[i]) & ~(std::uint32_t) mask.v[i]));
    return r;
}

inline Float4 keepWhere (Float4 x, Int4 mask) noexcept
{
    Float4 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = detail::floatOf (detail::bitsOf (x.v[i]) & (std::uint32_t) mask.v[i]);
    return r;
}

inline Float4 zeroWhere (Float4 x, Int4 mask) noexcept { return keepWhere (x, ~mask); }

inline Float4 abs (Float4 x) noexcept
{
    Float4 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = detail::floatOf (detail::bitsOf (x.v[i]) & 0x7fffffffu);
    return r;
}

struct Double2
{
    double v[2];

    Double2() noexcept : v { 0.0, 0.0 } {}
    Double2 (double x) noexcept : v { x, x } {}
    Double2 (double a, double b) noexcept : v { a, b } {}

    template <int lane>
    double get() const noexcept
    {
        static_assert (lane == 0 || lane == 1, "two lanes");
        return v[lane];
    }

    friend Double2 operator+ (Double2 a, Double2 b) noexcept { return { a.v[0] + b.v[0], a.v[1] + b.v[1] }; }
    friend Double2 operator- (Double2 a, Double2 b) noexcept { return { a.v[0] - b.v[0], a.v[1] - b.v[1] }; }
    friend Double2 operator* (Double2 a, Double2 b) noexcept { return { a.v[0] * b.v[0], a.v[1] * b.v[1] }; }

    // A Double2 comparison's mask spans two int lanes per double lane.
    friend Int4 operator<(Double2 a, Double2 b) noexcept
    {
        const auto m0 = detail::maskOf (a.v[0] < b.v[0]), m1 = detail::maskOf (a.v[1] < b.v[1]);
        return { m0, m0, m1, m1 };
    }

    friend Int4 operator>= (Double2 a, Double2 b) noexcept
    {
        const auto m0 = detail::maskOf (a.v[0] >= b.v[0]), m1 = detail::maskOf (a.v[1] >= b.v[1]);
        return { m0, m0, m1, m1 };
    }
};

inline Double2 select (Int4 mask, Double2 a, Double2 b) noexcept
{
    Double2 r;
    for (int i = 0; i < 2; ++i)
    {
        const auto m = ((std::uint64_t) (std::uint32_t) mask.v[2 * i + 1] << 32) | (std::uint32_t) mask.v[2 * i];
        r.v[i] = detail::doubleOf ((detail::bitsOf (a.v[i]) & m) | (detail::bitsOf (b.v[i]) & ~m));
    }
    return r;
}

inline Int4 truncate (Double2 x) noexcept { return { detail::truncated (x.v[0]), detail::truncated (x.v[1]), 0, 0 }; }
inline Double2 toDoubleLow (Int4 x) noexcept { return { (double) x.v[0], (double) x.v[1] }; }
inline Float4 toFloat (Double2 x) noexcept { return { (float) x.v[0], (float) x.v[1], 0.0f, 0.0f }; }

#endif
} // namespace simd
