#pragma once

#include <cstdint>

namespace novu::test
{
/** Counts the heap allocations and releases made by the calling thread.

    The test executables replace the global operator new/delete family (and, in builds without a
    sanitizer, malloc/calloc/realloc/free as well) and export them dynamically, so allocations
    made inside the hosted Novu.vst3 are seen too. Counting is per thread: work that other threads
    do meanwhile (the message thread, a host's worker) does not disturb a count.

    @code
    novu::test::AllocationCounter::ScopedCount count;
    plugin.processBlock (buffer, midi);
    EXPECT_EQ (count.getNumAllocations(), 0u);
    @endcode
*/
class AllocationCounter
{
public:
    /** Counts what this thread allocates and releases between construction and each query. */
    class ScopedCount
    {
    public:
        ScopedCount() noexcept;

        std::uint64_t getNumAllocations() const noexcept;
        std::uint64_t getNumDeallocations() const noexcept;

        /** Those made through operator new and delete alone, leaving out C libraries' malloc
            (Xlib's event queue, for one, which keeps every node it ever needed). */
        std::uint64_t getNumObjectAllocations() const noexcept;
        std::uint64_t getNumObjectDeallocations() const noexcept;

    private:
        std::uint64_t allocationsAtStart, deallocationsAtStart;
        std::uint64_t objectAllocationsAtStart, objectDeallocationsAtStart;
    };

    /** True when malloc and friends are counted as well as operator new (builds without a
        sanitizer; the sanitizers own malloc themselves). */
    static bool countsMalloc() noexcept;

    static void noteAllocation() noexcept;
    static void noteDeallocation() noexcept;
};
} // namespace novu::test
