/*
 * Converts between a hosted VST3 instance's state blob and the processor's own bytes. Reading goes
 * getStateInformation, then getComponentBytes (XML to base64 component bytes), then
 * stripWrapperTrailer. Writing goes wrapForHost (bytes plus a freshly made trailer, base64 in an
 * IComponent element, XML to binary), then setStateInformation. makeWrapperTrailer and
 * stripWrapperTrailer share the identifier, which is the trailer's last bytes.
 */
#include "HostedState.h"

#include <cstring>

namespace novu::test
{
namespace
{
constexpr const char* wrapperTrailerId = "JUCEPrivateData";

/** What the framework's VST3 wrapper appends after the processor's bytes: a zero int64, its
    private value tree (the bypass value), that tree's size as int64, then the identifier. */
juce::MemoryBlock makeWrapperTrailer()
{
    juce::MemoryOutputStream out;
    // Leading zero int64 of the trailer. stripWrapperTrailer never reads it, but counts it in the
    // trailer's length.
    out.writeInt64 (0);

    juce::MemoryOutputStream privateData;
    juce::ValueTree tree (wrapperTrailerId);
    tree.setProperty ("Bypass", false, nullptr);
    tree.writeToStream (privateData);

    out.write (privateData.getData(), privateData.getDataSize());
    out.writeInt64 ((juce::int64) privateData.getDataSize());
    // Streaming a C string writes its characters without a terminating null, so the identifier is
    // the last thing in the block.
    out << wrapperTrailerId;
    return out.getMemoryBlock();
}
} // namespace

juce::MemoryBlock HostedState::getComponentBytes (const juce::MemoryBlock& hostBlob)
{
    juce::MemoryBlock bytes;

    // Unreadable XML or a blob without an IComponent element gives an empty block.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostBlob.getData(), (int) hostBlob.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
            bytes.fromBase64Encoding (component->getAllSubText());

    return bytes;
}

juce::MemoryBlock HostedState::stripWrapperTrailer (const juce::MemoryBlock& componentBytes)
{
    const auto idSize = std::strlen (wrapperTrailerId);
    const auto size = componentBytes.getSize();
    const auto* bytes = static_cast<const char*> (componentBytes.getData());

    // Too short a block, or one not ending in the identifier, is returned unchanged.
    if (size < idSize + 2 * sizeof (juce::int64) || std::memcmp (bytes + size - idSize, wrapperTrailerId, idSize) != 0)
        return componentBytes;

    juce::uint64 privateSize = 0;
    std::memcpy (&privateSize, bytes + size - idSize - sizeof (juce::int64), sizeof (privateSize));
    // The trailer is the private tree, the identifier and two int64s. For example, a 40-byte tree
    // with the 15-character identifier gives 40 + 15 + 16 = 71 bytes removed.
    const auto trailerSize = privateSize + idSize + 2 * sizeof (juce::int64);

    // Checking privateSize on its own first keeps an absurd stored size from wrapping the sum, so
    // a damaged size leaves the bytes untouched.
    if (privateSize > size || trailerSize > size)
        return componentBytes;

    // Everything before the trailer is the processor's data.
    return juce::MemoryBlock (bytes, size - (size_t) trailerSize);
}

juce::MemoryBlock HostedState::getProcessorState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostBlob;
    plugin.getStateInformation (hostBlob);
    return stripWrapperTrailer (getComponentBytes (hostBlob));
}

juce::MemoryBlock HostedState::wrapForHost (const void* data, size_t size)
{
    // The bytes are copied, so the caller's buffer is not modified by the append.
    juce::MemoryBlock componentBytes (data, size);
    const auto trailer = makeWrapperTrailer();
    componentBytes.append (trailer.getData(), trailer.getSize());

    juce::XmlElement state ("VST3PluginState");
    // Only the component state is written. The XML carries no controller element.
    state.createNewChildElement ("IComponent")->addTextElement (componentBytes.toBase64Encoding());

    juce::MemoryBlock hostBlob;
    juce::AudioProcessor::copyXmlToBinary (state, hostBlob);
    return hostBlob;
}

void HostedState::setProcessorState (juce::AudioPluginInstance& plugin, const void* data, size_t size)
{
    const auto hostBlob = wrapForHost (data, size);
    plugin.setStateInformation (hostBlob.getData(), (int) hostBlob.getSize());
}

void HostedState::setProcessorState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& bytes)
{
    setProcessorState (plugin, bytes.getData(), bytes.getSize());
}
} // namespace novu::test
