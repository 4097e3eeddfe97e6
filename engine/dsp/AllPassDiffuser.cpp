/*
 * Holds the out-of-line parts of the seven-stage diffuser: setup, gain weights, and a 64-sample
 * lookahead of where each stage's random walk changes its delays. prepare must run before audio so
 * the stages are grown for the rate. setGains folds stages 1 to 6 into per-stage weights that
 * process applies in one pass. Anything that reseeds or retimes the walks calls syncModulators
 * first, so pending lookahead entries never outlive the walks that produced them.
 */
#include "AllPassDiffuser.h"

#include <juce_core/juce_core.h>

#include <cmath>

AllPassDiffuser::AllPassDiffuser()
{
    // Seeds are set before the first grow, and the stages are grown at scale 1, so process has
    // storage even without prepare.
    setRandomSeeds (firstModulatorSeed);
    grow();
    setDelays();
    setGains();
}

void AllPassDiffuser::setRandomSeeds (juce::int64 firstSeed) noexcept
{
    // The lookahead holds values of the old walks.
    syncModulators();

    for (size_t i = 0; i < modulators.size(); ++i)
        modulators[i].setRandomSeed (firstSeed + (juce::int64) i * stageSeedStride);
}

void AllPassDiffuser::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    // For example, at 48000 Hz the scale is about 1.088.
    scale = sampleRate / referenceSampleRate;
    updateScaledSize();
    grow();

    syncModulators();
    for (auto& m : modulators)
        m.prepare ((float) sampleRate);

    setDelays();
    setGains();
}

void AllPassDiffuser::grow()
{
    for (size_t i = 0; i < (size_t) numStages; ++i)
    {
        // Lengths are rounded up: stage 6 right at 48000 Hz needs ceil(7621 × 1.088…) = 8295.
        stages[i].growTo ((int) std::ceil (baseDelaysLeft[i] * scale), (int) std::ceil (baseDelaysRight[i] * scale));
    }

    clear();
}

void AllPassDiffuser::clear() noexcept
{
    for (auto& stage : stages)
        stage.clear();

    // Only the signal state is reset here; the walks and the lookahead keep going.
    stepCounter = 0;
}

void AllPassDiffuser::setDiffusion (float newDiffusion) noexcept
{
    diffusion = newDiffusion;
    setGains();
}

void AllPassDiffuser::setGains() noexcept
{
    stages[0].setGain (firstStageGain);

    for (size_t i = 1; i < (size_t) numStages; ++i)
    {
        // The sign alternates, so stage 1 is negative, stage 2 positive and so on. jlimit keeps
        // each gain within ±1 even for a diffusion above 1.
        const auto sign = (i & 1) != 0 ? -1.0f : 1.0f;
        const auto g = juce::jlimit (-1.0f, 1.0f, sign * diffusion * maxDiffusionGain);
        stages[i].setGain (g);
    }

    auto broadcast = [] (float x) { return Lanes (x); };
    auto inputWeight = 1.0f;

    for (size_t i = 1; i < (size_t) numStages; ++i)
    {
        const auto g = stages[i].getGain();
        const auto flip = (i & 1) != 0 ? -1.0f : 1.0f; // polarity after stages 1, 3 and 5

        stageGains[i] = broadcast (g);
        inputWeights[i] = broadcast (inputWeight);
        carriedWeights[i] = broadcast (flip * g);
        delayedWeights[i] = broadcast (flip * (1.0f - g * g));
        // At diffusion 1, stage 1 (g -0.7, flip -1) gets input weight 1, carried weight 0.7 and
        // delayed weight -0.51, and the next input weight is 0.7. Stage 2 (g 0.7) gets input
        // weight 0.7 and passes on 0.49.
        inputWeight = flip * g * inputWeight;
    }

    outputWeight = broadcast (inputWeight);
}

void AllPassDiffuser::setModRate (float newRate) noexcept
{
    syncModulators();

    for (auto& m : modulators)
        m.setFrequency (newRate);

    // At rate 0 the walks stand still, and process only re-steps them when the depth changes.
    modulatorsRunning = newRate != 0.0f;
}

void AllPassDiffuser::fillLookahead() noexcept
{
    // This copy marks the start of the lookahead, so syncModulators can rewind to it.
    modulatorsAtLookahead = modulators;
    changesAhead.fill (0);

    for (size_t i = 0; i < (size_t) numStages; ++i)
        findChanges (i);

    lookaheadPosition = 0;
    lookaheadFilled = lookaheadLength;
}

void AllPassDiffuser::findChanges (size_t stage) noexcept
{
    auto& walk = modulators[stage];
    const auto depth = modDepth;
    // There is one bit per stage; seven stages fit easily in the 32-bit mask.
    const auto bit = (std::uint32_t) 1 << stage;
    auto kept = keptLength[stage];

    auto note = [&] (size_t n, float newKept) {
        changesAhead[n] |= bit;
        keptAhead[stage][n] = newKept;
        kept = newKept;
    };

    for (int n = 0; n < lookaheadLength;)
    {
        // This is the count of steps left on the walk's current straight stretch, capped at the
        // samples remaining in the lookahead.
        const auto onLine = (int) std::min (walk.getStepsOnLine(), (std::int64_t) (lookaheadLength - n));

        if (onLine == 0)
        {
            // A draw or the end of a glide: a step of its own.
            const auto k = 1.0f - walk.getNextValue() * depth;
            if (k != kept)
                note ((size_t) n, k);
            ++n;
            continue;
        }

        // Along a straight stretch the kept length moves monotonically (every operation on the
        // way rounds monotonically), so it is unchanged wherever its ends agree; the changes in
        // between are found by halving.
        auto keptAfter = [&] (int steps) { return 1.0f - walk.peekValueOnLine (steps) * depth; };
        auto searchedUpTo = 0;

        // The search keeps a step count where the kept length still matches (same) and one where
        // it differs (differs). The value after `steps` steps belongs to sample n + steps - 1, so
        // the change is noted there, and the search then continues from that change toward the
        // stretch's end.
        while (searchedUpTo < onLine && keptAfter (onLine) != kept)
        {
            auto same = searchedUpTo, differs = onLine;
            while (differs - same > 1)
            {
                const auto middle = same + (differs - same) / 2;
                (keptAfter (middle) == kept ? same : differs) = middle;
            }

            note ((size_t) (n + differs - 1), keptAfter (differs));
            searchedUpTo = differs;
        }

        // The walk moves past the stretch it has just searched, so by the end of fillLookahead the
        // modulators stand 64 samples ahead.
        walk.skipOnLine (onLine);
        n += onLine;
    }
}

void AllPassDiffuser::applyChanges (size_t n) noexcept
{
    const auto changes = changesAhead[n];

    for (size_t i = 0; i < (size_t) numStages; ++i)
        if ((changes & (1u << i)) != 0)
            setStageKeptLength (i, keptAhead[i][n]);
}

void AllPassDiffuser::syncModulators() noexcept
{
    if (lookaheadFilled == 0)
        return;

    // Rewind to the start of the lookahead and step up to the sample being processed.
    modulators = modulatorsAtLookahead;

    // At most 64 samples are re-stepped, because lookaheadPosition never exceeds lookaheadLength.
    std::array<float, lookaheadLength> discarded;
    for (auto& m : modulators)
        m.getNextValues (discarded.data(), lookaheadPosition);

    // Emptying the lookahead makes the next running sample refill it from the walks' current
    // position.
    lookaheadPosition = lookaheadFilled = 0;
}
