#include "RunningStandalone.h"

#include <csignal>
#include <fcntl.h>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace novu::test
{
namespace
{
bool startsWith (const char* text, const char* beginning)
{
    return std::strncmp (text, beginning, std::strlen (beginning)) == 0;
}
} // namespace

RunningStandalone::RunningStandalone (const juce::File& binary, const juce::File& home, const juce::String& display,
                                      const juce::StringArray& environmentVariables, const juce::File& outputFile)
{
    auto variables = environmentVariables;
    variables.add ("HOME=" + home.getFullPathName());

    if (display.isNotEmpty())
        variables.add ("DISPLAY=" + display);

    const auto isReplaced = [&variables] (const char* variable) {
        if (startsWith (variable, "XDG_CONFIG_HOME="))
            return true;

        for (const auto& replacement : variables)
            if (startsWith (variable, replacement.upToFirstOccurrenceOf ("=", true, false).toRawUTF8()))
                return true;

        return false;
    };

    std::vector<std::string> environment;

    for (auto** variable = environ; *variable != nullptr; ++variable)
        if (! isReplaced (*variable))
            environment.emplace_back (*variable);

    for (const auto& variable : variables)
        environment.push_back (variable.toStdString());

#ifdef NOVU_ALSA_MODULES_KEPT_LOADED
    // ALSA unloads the plug-in modules it loads to list its devices (libasound2-plugins, which
    // Linux musicians have installed), and the memory those modules and their libraries still
    // hold then looks leaked from frames of "<unknown module>", which no suppression can name.
    // Keeping those modules, and only those, loaded lets the leak check see through them while
    // it still catches any leak of ours. The address sanitizer's own runtime is then no longer
    // the first library, which is harmless here: the preloaded one defines dlclose alone.
    for (auto& variable : environment)
        if (startsWith (variable.c_str(), "ASAN_OPTIONS="))
            variable += ":verify_asan_link_order=0";

    environment.push_back (std::string ("LD_PRELOAD=") + NOVU_ALSA_MODULES_KEPT_LOADED);
#endif

    std::vector<char*> environmentPointers;

    for (auto& variable : environment)
        environmentPointers.push_back (variable.data());

    environmentPointers.push_back (nullptr);

    auto path = binary.getFullPathName().toStdString();
    char* arguments[] = { path.data(), nullptr };

    posix_spawn_file_actions_t output;
    ::posix_spawn_file_actions_init (&output);
    const auto outputPath = outputFile.getFullPathName().toStdString();

    if (outputFile != juce::File())
    {
        ::posix_spawn_file_actions_addopen (&output, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::posix_spawn_file_actions_adddup2 (&output, STDOUT_FILENO, STDERR_FILENO);
    }

    if (::posix_spawn (&process, path.c_str(), &output, nullptr, arguments, environmentPointers.data()) != 0)
        process = -1;
    else
        processDescriptor = (int) ::syscall (SYS_pidfd_open, process, 0);

    ::posix_spawn_file_actions_destroy (&output);
}

RunningStandalone::~RunningStandalone()
{
    if (process > 0 && ! exited)
    {
        ::kill (process, SIGKILL);
        ::waitpid (process, nullptr, 0);
    }

    if (processDescriptor >= 0)
        ::close (processDescriptor);
}

bool RunningStandalone::waitUntil (const FolderWatch& watch, const std::function<bool()>& condition)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) waitCeilingMs;

    while (! condition())
    {
        const auto now = juce::Time::getMillisecondCounter();

        if (hasEnded() || now >= deadline)
            return false;

        pollfd descriptors[] = { { watch.getDescriptor(), POLLIN, 0 }, { processDescriptor, POLLIN, 0 } };
        ::poll (descriptors, 2, (int) (deadline - now));
        watch.drain();
    }

    return true;
}

void RunningStandalone::sendSignal (int signal) const
{
    ::kill (process, signal);
}

int RunningStandalone::waitForExit()
{
    pollfd descriptor { processDescriptor, POLLIN, 0 };
    ::poll (&descriptor, 1, waitCeilingMs);

    if (! hasEnded())
        return -1;

    return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
}

int RunningStandalone::quit()
{
    sendSignal (SIGINT);
    return waitForExit();
}

bool RunningStandalone::hasEnded()
{
    if (! exited)
        exited = ::waitpid (process, &status, WNOHANG) == process;

    return exited;
}
} // namespace novu::test
