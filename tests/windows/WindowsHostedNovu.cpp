// Where the Windows build of the hosted tests finds the built plug-in (declared in
// support/HostedNovu.h): the build machine's path, as Wine shows it.

#include "support/HostedNovu.h"
#include "WindowsTestPaths.h"

namespace novu::test
{
juce::File getBuiltVst3Binary()
{
    return fromBuildMachinePath (NOVU_VST3_BINARY);
}
} // namespace novu::test
