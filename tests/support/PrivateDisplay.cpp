// Needs Xlib's declarations, whose macros clash with the framework's names, so it is compiled
// without the tests' precompiled header and apart from the other files.
#include "PrivateDisplay.h"

#include <X11/Xlib.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace novu::test
{
namespace
{
// The descriptor on which the X server tells its display's number.
constexpr int childDisplayDescriptor = 9;

// Between two looks for the settings daemon's ownership of the settings, which X announces to no
// one who has not asked for an extension.
constexpr int settingsPollIntervalMs = 10;

pid_t spawn (std::vector<std::string> arguments, const std::vector<std::string>& extraEnvironment, posix_spawn_file_actions_t* actions)
{
    std::vector<std::string> environment (extraEnvironment);

    for (auto** variable = environ; *variable != nullptr; ++variable)
        if (std::strncmp (*variable, "DISPLAY=", 8) != 0)
            environment.emplace_back (*variable);

    std::vector<char*> argumentPointers, environmentPointers;

    for (auto& argument : arguments)
        argumentPointers.push_back (argument.data());

    for (auto& variable : environment)
        environmentPointers.push_back (variable.data());

    argumentPointers.push_back (nullptr);
    environmentPointers.push_back (nullptr);

    pid_t process = -1;

    if (::posix_spawnp (&process, arguments.front().c_str(), actions, nullptr, argumentPointers.data(), environmentPointers.data()) != 0)
        return -1;

    return process;
}

void endProcess (pid_t& process, int signal)
{
    if (process <= 0)
        return;

    ::kill (process, signal);
    ::waitpid (process, nullptr, 0);
    process = -1;
}

/** Reads what the server writes on the descriptor until its line ends, the server ends or the
    ceiling passes. */
juce::String readDisplayNumber (int descriptor)
{
    juce::String number;
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) PrivateDisplay::waitCeilingMs;

    for (;;)
    {
        const auto now = juce::Time::getMillisecondCounter();

        if (now >= deadline)
            return {};

        pollfd readable { descriptor, POLLIN, 0 };

        if (::poll (&readable, 1, (int) (deadline - now)) <= 0)
            continue;

        char character = 0;

        if (::read (descriptor, &character, 1) != 1)
            return {};

        if (character == '\n')
            return number;

        number << juce::String::charToString ((juce::juce_wchar) (unsigned char) character);
    }
}
} // namespace

PrivateDisplay::PrivateDisplay()
{
    int ends[2];

    if (::pipe2 (ends, O_CLOEXEC) != 0)
        return;

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init (&actions);
    ::posix_spawn_file_actions_adddup2 (&actions, ends[1], childDisplayDescriptor);
    ::posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    // -noreset: the server keeps the atoms made below when its last client leaves.
    server = spawn ({ "Xvfb", "-displayfd", std::to_string (childDisplayDescriptor), "-screen", "0", "1280x800x24",
                      "-nolisten", "tcp", "-noreset" },
                    {},
                    &actions);
    ::posix_spawn_file_actions_destroy (&actions);
    ::close (ends[1]);

    if (server > 0)
    {
        const auto number = readDisplayNumber (ends[0]);

        if (number.containsOnly ("0123456789") && number.isNotEmpty())
            name = ":" + number;
    }

    ::close (ends[0]);

    if (name.isEmpty())
    {
        endProcess (server, SIGKILL);
        return;
    }

    if (auto* display = XOpenDisplay (name.toRawUTF8()))
    {
        // A desktop's window manager makes these as it starts; the framework only looks them up.
        XInternAtom (display, "WM_PROTOCOLS", False);
        XInternAtom (display, "WM_DELETE_WINDOW", False);
        XSync (display, False);
        XCloseDisplay (display);
    }

    startSettingsDaemon();
}

PrivateDisplay::~PrivateDisplay()
{
    endProcess (settingsDaemon, SIGTERM);
    endProcess (server, SIGTERM);
}

void PrivateDisplay::startSettingsDaemon()
{
    // Without XSETTINGS on the display the framework forks the application to ask gsettings for the
    // desktop theme; under the sanitizers such a child can spin on a lock another thread held.
    settingsFile.getFile().replaceWithText ("Net/ThemeName \"Adwaita\"\nGdk/WindowScalingFactor 1\n");

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init (&actions);
    ::posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    settingsDaemon = spawn ({ "xsettingsd", "-c", settingsFile.getFile().getFullPathName().toStdString() },
                            { "DISPLAY=" + name.toStdString() },
                            &actions);
    ::posix_spawn_file_actions_destroy (&actions);

    auto* display = XOpenDisplay (name.toRawUTF8());

    if (display == nullptr || settingsDaemon <= 0)
    {
        if (display != nullptr)
            XCloseDisplay (display);

        return;
    }

    const auto selection = XInternAtom (display, "_XSETTINGS_S0", False);
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) waitCeilingMs;

    while (XGetSelectionOwner (display, selection) == None && juce::Time::getMillisecondCounter() < deadline)
    {
        if (::waitpid (settingsDaemon, nullptr, WNOHANG) == settingsDaemon)
        {
            settingsDaemon = -1;
            break;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (settingsPollIntervalMs));
    }

    XCloseDisplay (display);
}

void PrivateDisplay::end()
{
    endProcess (settingsDaemon, SIGTERM);
    endProcess (server, SIGKILL);
}
} // namespace novu::test
