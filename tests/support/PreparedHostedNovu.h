#pragma once

#include "HostedNovu.h"
#include "HostedNovuSession.h"

namespace novu::test
{
/** A freshly loaded hosted Novu with a session prepared at the given rate and block size.
    Both members stay null when loading fails (a test failure is recorded then). */
struct PreparedHostedNovu
{
    explicit PreparedHostedNovu (double sampleRate = 48000.0, int blockSize = 512)
        : plugin (loadHostedNovu (sampleRate, blockSize))
    {
        if (plugin != nullptr)
        {
            session = std::make_unique<HostedNovuSession> (*plugin);
            session->prepare (sampleRate, blockSize);
        }
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<HostedNovuSession> session;
};
} // namespace novu::test
