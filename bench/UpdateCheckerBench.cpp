// Reading the update server's reply to the version question: an ordinary one, and one as large as
// a reply may be (1 MiB) of keys other than the two read, which the server chooses.

#include <vl_plugin_core/vl_plugin_core.h>

#include <benchmark/benchmark.h>

namespace
{
void parseReply (benchmark::State& state, const juce::String& reply)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (vl::pluginCore::UpdateChecker::parseVersionReply (reply).releaseDate);

    state.counters["bytes"] = (double) reply.getNumBytesAsUTF8();
}

void parseVersionReply (benchmark::State& state)
{
    parseReply (state, "winVersion:1.0.5;winReleaseDate:1680000000000;macVersion:1.0.5");
}

void parseVersionReplyOfManyOtherKeys (benchmark::State& state)
{
    juce::MemoryOutputStream reply;

    for (int i = 0; reply.getDataSize() < vl::pluginCore::UpdateChecker::maxReplyBytes - 64; ++i)
        reply << "key" << i << ":" << i << ";";

    reply << "winVersion:1.0.5;winReleaseDate:1680000000000";
    parseReply (state, reply.toString());
}
} // namespace

BENCHMARK (parseVersionReply)->Unit (benchmark::kMicrosecond);
BENCHMARK (parseVersionReplyOfManyOtherKeys)->Unit (benchmark::kMillisecond);
