// Replaces the process's allocation functions with counting ones. Linked into both test
// executables; the executables export these symbols (see tests/support/AllocationCounter.exports)
// so that the dynamically loaded Novu.vst3 binds to them rather than to the C++ runtime's.

#include "AllocationCounter.h"

#include <cerrno>
#include <cstdlib>
#include <malloc.h> // memalign's declaration, which the replacement below must match
#include <new>

#if NOVU_SANITIZED_BUILD
 #define NOVU_COUNT_MALLOC 0
#else
 #define NOVU_COUNT_MALLOC 1
#endif

namespace
{
// Plain thread-locals of the executable live in its static TLS block: touching them never
// allocates, so they are safe inside malloc itself.
thread_local std::uint64_t allocationsOnThisThread = 0;
thread_local std::uint64_t deallocationsOnThisThread = 0;

// Those made through operator new and delete alone.
thread_local std::uint64_t objectAllocationsOnThisThread = 0;
thread_local std::uint64_t objectDeallocationsOnThisThread = 0;
} // namespace

namespace novu::test
{
AllocationCounter::ScopedCount::ScopedCount() noexcept
    : allocationsAtStart (allocationsOnThisThread), deallocationsAtStart (deallocationsOnThisThread),
      objectAllocationsAtStart (objectAllocationsOnThisThread), objectDeallocationsAtStart (objectDeallocationsOnThisThread)
{
}

std::uint64_t AllocationCounter::ScopedCount::getNumAllocations() const noexcept
{
    return allocationsOnThisThread - allocationsAtStart;
}

std::uint64_t AllocationCounter::ScopedCount::getNumDeallocations() const noexcept
{
    return deallocationsOnThisThread - deallocationsAtStart;
}

std::uint64_t AllocationCounter::ScopedCount::getNumObjectAllocations() const noexcept
{
    return objectAllocationsOnThisThread - objectAllocationsAtStart;
}

std::uint64_t AllocationCounter::ScopedCount::getNumObjectDeallocations() const noexcept
{
    return objectDeallocationsOnThisThread - objectDeallocationsAtStart;
}

bool AllocationCounter::countsMalloc() noexcept { return NOVU_COUNT_MALLOC != 0; }
void AllocationCounter::noteAllocation() noexcept { ++allocationsOnThisThread; }
void AllocationCounter::noteDeallocation() noexcept { ++deallocationsOnThisThread; }
} // namespace novu::test

using novu::test::AllocationCounter;

#if NOVU_COUNT_MALLOC
// glibc exports its allocator under these names too, so the replacements can forward to it
// without dlsym (which itself allocates).
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void __libc_free (void*);
    void* __libc_memalign (std::size_t, std::size_t);

    void* malloc (std::size_t size)
    {
        AllocationCounter::noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        AllocationCounter::noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* block, std::size_t size)
    {
        // Resizing an existing block releases it as well, so that the difference of the two counts
        // stays the number of live blocks.
        if (block != nullptr)
            AllocationCounter::noteDeallocation();

        AllocationCounter::noteAllocation();
        return __libc_realloc (block, size);
    }

    void free (void* block)
    {
        if (block != nullptr)
            AllocationCounter::noteDeallocation();

        __libc_free (block);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        AllocationCounter::noteAllocation();
        auto* block = __libc_memalign (alignment, size);

        if (block == nullptr)
            return ENOMEM;

        *result = block;
        return 0;
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        AllocationCounter::noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        AllocationCounter::noteAllocation();
        return __libc_memalign (alignment, size);
    }
}
#endif

namespace
{
void* allocate (std::size_t size)
{
    ++objectAllocationsOnThisThread;

#if ! NOVU_COUNT_MALLOC
    AllocationCounter::noteAllocation(); // malloc below counts itself otherwise
#endif

    if (size == 0)
        size = 1;

    for (;;)
    {
        if (auto* block = std::malloc (size))
            return block;

        if (auto handler = std::get_new_handler())
            handler();
        else
            throw std::bad_alloc();
    }
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    ++objectAllocationsOnThisThread;

#if ! NOVU_COUNT_MALLOC
    AllocationCounter::noteAllocation();
#endif

    const auto align = static_cast<std::size_t> (alignment);
    void* block = nullptr;

    // aligned_alloc wants a multiple of the alignment; posix_memalign does not.
    if (posix_memalign (&block, align < sizeof (void*) ? sizeof (void*) : align, size == 0 ? 1 : size) != 0)
        throw std::bad_alloc();

    return block;
}

void release (void* block) noexcept
{
    if (block != nullptr)
        ++objectDeallocationsOnThisThread;

#if ! NOVU_COUNT_MALLOC
    if (block != nullptr)
        AllocationCounter::noteDeallocation();
#endif

    std::free (block);
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try
    {
        return allocateAligned (size, alignment);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try
    {
        return allocateAligned (size, alignment);
    }
    catch (...)
    {
        return nullptr;
    }
}

// Clang declares the sized releases only with -fsized-deallocation; they replace the library's all
// the same.
#if defined(__clang__)
 #pragma clang diagnostic ignored "-Wmissing-prototypes"
#endif

void operator delete (void* block) noexcept
{
    release (block);
}
void operator delete[] (void* block) noexcept { release (block); }
void operator delete (void* block, std::size_t) noexcept { release (block); }
void operator delete[] (void* block, std::size_t) noexcept { release (block); }
void operator delete (void* block, const std::nothrow_t&) noexcept { release (block); }
void operator delete[] (void* block, const std::nothrow_t&) noexcept { release (block); }
void operator delete (void* block, std::align_val_t) noexcept { release (block); }
void operator delete[] (void* block, std::align_val_t) noexcept { release (block); }
void operator delete (void* block, std::size_t, std::align_val_t) noexcept { release (block); }
void operator delete[] (void* block, std::size_t, std::align_val_t) noexcept { release (block); }
void operator delete (void* block, std::align_val_t, const std::nothrow_t&) noexcept { release (block); }
void operator delete[] (void* block, std::align_val_t, const std::nothrow_t&) noexcept { release (block); }
