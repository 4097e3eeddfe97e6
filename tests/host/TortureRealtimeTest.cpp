// Real-time safety: once warmed up, processBlock of the hosted plug-in makes no heap allocation
// and frees nothing, with and without automation.

#include "support/AllocationCounter.h"
#include "support/HostedNovu.h"
#include "support/HostedNovuSession.h"
#include "support/TestWorkload.h"

#include <gtest/gtest.h>

#include <cstring>
#include <elf.h>
#include <link.h>

namespace tortureRealtimeTest
{
using namespace novu::test;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** What the relocation of `symbol` in the loaded object whose path ends in `objectSuffix` was
    bound to by the dynamic linker (its GOT entry), or null when there is no such relocation. */
void* findBoundAddress (const char* objectSuffix, const char* symbol)
{
    struct Search
    {
        const char* objectSuffix;
        const char* symbol;
        void* result = nullptr;
        bool objectFound = false;
    } search { objectSuffix, symbol };

    dl_iterate_phdr ([] (dl_phdr_info* info, size_t, void* context) -> int {
        auto& s = *static_cast<Search*> (context);
        const auto nameLength = std::strlen (info->dlpi_name), suffixLength = std::strlen (s.objectSuffix);

        if (nameLength < suffixLength || std::strcmp (info->dlpi_name + nameLength - suffixLength, s.objectSuffix) != 0)
            return 0;

        s.objectFound = true;
        const auto base = info->dlpi_addr;
        // The dynamic linker stores relocated addresses in the loaded .dynamic section.
        const auto address = [base] (ElfW (Addr) value) { return value < base ? value + base : value; };

        for (int h = 0; h < info->dlpi_phnum; ++h)
        {
            if (info->dlpi_phdr[h].p_type != PT_DYNAMIC)
                continue;

            const ElfW (Sym)* symbols = nullptr;
            const char* strings = nullptr;
            const ElfW (Rela) * tables[2] {};
            size_t tableSizes[2] {};

            for (auto* d = reinterpret_cast<const ElfW (Dyn)*> (base + info->dlpi_phdr[h].p_vaddr); d->d_tag != DT_NULL; ++d)
            {
                switch (d->d_tag)
                {
                    case DT_SYMTAB: symbols = reinterpret_cast<const ElfW (Sym)*> (address (d->d_un.d_ptr)); break;
                    case DT_STRTAB: strings = reinterpret_cast<const char*> (address (d->d_un.d_ptr)); break;
                    case DT_RELA: tables[0] = reinterpret_cast<const ElfW (Rela)*> (address (d->d_un.d_ptr)); break;
                    case DT_RELASZ: tableSizes[0] = d->d_un.d_val; break;
                    case DT_JMPREL: tables[1] = reinterpret_cast<const ElfW (Rela)*> (address (d->d_un.d_ptr)); break;
                    case DT_PLTRELSZ: tableSizes[1] = d->d_un.d_val; break;
                    default: break;
                }
            }

            for (int t = 0; t < 2 && symbols != nullptr && strings != nullptr; ++t)
                for (size_t r = 0; tables[t] != nullptr && r < tableSizes[t] / sizeof (ElfW (Rela)); ++r)
                {
                    const auto& rela = tables[t][r];
                    const auto type = ELF64_R_TYPE (rela.r_info);

                    if ((type == R_X86_64_JUMP_SLOT || type == R_X86_64_GLOB_DAT)
                        && std::strcmp (strings + symbols[ELF64_R_SYM (rela.r_info)].st_name, s.symbol) == 0)
                    {
                        s.result = *reinterpret_cast<void**> (base + rela.r_offset);
                        return 1;
                    }
                }
        }

        return 1;
    },
                     &search);

    EXPECT_TRUE (search.objectFound) << objectSuffix << " is not loaded";
    return search.result;
}

/** A host transport at 120 BPM in 4/4 that plays on: the longest synced pre-delay (a whole note)
    then stays inside the capacity prepared up front, so a synced setting needs no allocation. */
struct SteadyPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (120.0);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setTimeInSamples (time);
        info.setPpqPosition ((double) time / (sampleRate * 0.5));
        return info;
    }

    juce::int64 time = 0;
};
/** Runs warm-up blocks, then counted blocks, each of random length with noise, automating every
    parameter before each block when asked, and expects at most `allowedPerBlock` allocations
    (and as many releases) inside each counted processBlock call. */
void expectBoundedAllocations (juce::AudioProcessor& processor, bool automate, std::uint64_t allowedPerBlock)
{
    SteadyPlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::Array<juce::AudioProcessorParameter*> parameters;

    for (auto* parameter : processor.getParameters())
        if (parameter != processor.getBypassParameter())
            parameters.add (parameter);

    juce::AudioBuffer<float> storage (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (256);
    juce::Random random (14);

    const auto runBlocks = [&] (int numBlocks, bool counting) {
        for (int block = 0; block < numBlocks; ++block)
        {
            if (automate)
                for (auto* parameter : parameters)
                    parameter->setValue (random.nextFloat());

            juce::AudioBuffer<float> buffer (storage.getArrayOfWritePointers(), 2, random.nextInt ({ 1, blockSize + 1 }));
            HostedNovuSession::fillNoise (buffer, random);

            AllocationCounter::ScopedCount count;
            processor.processBlock (buffer, midi);
            const auto allocations = count.getNumAllocations(), releases = count.getNumDeallocations();
            playHead.time += buffer.getNumSamples();

            if (counting)
            {
                ASSERT_LE (allocations, allowedPerBlock) << "block " << block;
                ASSERT_LE (releases, allowedPerBlock) << "block " << block;
            }
        }
    };

    // Warm-up: every setting visited once, so lazily sized storage has grown.
    runBlocks (TestWorkload::scale (400, 100), false);
    runBlocks (TestWorkload::scale (1000, 200), true);

    processor.releaseResources();
    processor.setPlayHead (nullptr);
}
} // namespace

TEST (TortureRealtime, CounterSeesAllocationsMadeInsideThePlugin)
{
    auto plugin = loadHostedNovu (sampleRate, blockSize);
    ASSERT_NE (plugin, nullptr);

    // The plug-in's references to the allocation functions are bound to this executable's
    // counting replacements, not to the C++ runtime's or the C library's.
    const auto novuBinary = "/" + getBuiltVst3Bundle().getFileNameWithoutExtension() + ".so";
    using NewFunction = void* (*) (std::size_t);
    EXPECT_EQ (findBoundAddress (novuBinary.toRawUTF8(), "_Znwm"), reinterpret_cast<void*> (static_cast<NewFunction> (&::operator new)));

    if (AllocationCounter::countsMalloc())
    {
        EXPECT_EQ (findBoundAddress (novuBinary.toRawUTF8(), "malloc"), reinterpret_cast<void*> (&::malloc));
    }

    // And the count rises for work inside it: the first prepare sizes the plug-in's buffers.
    AllocationCounter::ScopedCount count;
    plugin->prepareToPlay (sampleRate, blockSize);
    EXPECT_GT (count.getNumAllocations(), 0u);
    plugin->releaseResources();
}

TEST (TortureRealtime, ProcessorMakesNoHeapAllocationInSteadyState)
{
    for (bool automate : { false, true })
    {
        SCOPED_TRACE (automate ? "every parameter automated before every block" : "parameters held");
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        ASSERT_NE (processor, nullptr);
        processor->setPlayConfigDetails (2, 2, sampleRate, blockSize);
        expectBoundedAllocations (*processor, automate, 0);
    }
}

// Through the VST3 wrapper, framework version 7.0.5 itself allocates once per block and input bus:
// its input remapping copies a channel mapping (with its std::vector) by value. Anything above
// that in a hosted block is the plug-in's own.
TEST (TortureRealtime, HostedPluginAllocatesNoMoreThanTheFrameworkWrapper)
{
    constexpr std::uint64_t wrapperAllocationsPerBlock = 1;

    for (bool automate : { false, true })
    {
        SCOPED_TRACE (automate ? "every parameter automated before every block" : "parameters held");
        auto plugin = loadHostedNovu (sampleRate, blockSize);
        ASSERT_NE (plugin, nullptr);
        expectBoundedAllocations (*plugin, automate, wrapperAllocationsPerBlock);
    }
}
} // namespace tortureRealtimeTest
