// The built Standalone application, started as a user starts it, with a damaged settings file where
// the framework's standalone application keeps its settings.

#include "support/DamagedDocuments.h"
#include "support/PropertiesFiles.h"
#include "support/ScopedDataRoot.h"

#include <vl_plugin_core/vl_plugin_core.h>
#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace standaloneAppTest
{
namespace
{
// Safety nets only: every wait ends on the event it waits for.
constexpr int waitCeilingMs = 120000;

/** Wakes whoever waits on it when files appear in, or move into, a folder. */
class FolderWatch
{
public:
    explicit FolderWatch (const juce::File& folder)
        : descriptor (::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC))
    {
        if (descriptor >= 0)
            ::inotify_add_watch (descriptor, folder.getFullPathName().toRawUTF8(), IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_CLOSE_WRITE);
    }

    ~FolderWatch()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }

    int getDescriptor() const noexcept { return descriptor; }

    void drain() const
    {
        char events[4096];

        while (::read (descriptor, events, sizeof (events)) > 0)
        {
        }
    }

private:
    int descriptor;

    JUCE_DECLARE_NON_COPYABLE (FolderWatch)
};

/** The built Standalone, with HOME at a folder of the test's own; killed should it still run when
    this goes. */
class RunningStandalone
{
public:
    explicit RunningStandalone (const juce::File& home)
    {
        std::vector<std::string> environment;

        for (auto** variable = environ; *variable != nullptr; ++variable)
            if (std::strncmp (*variable, "HOME=", 5) != 0 && std::strncmp (*variable, "XDG_CONFIG_HOME=", 16) != 0)
                environment.emplace_back (*variable);

        environment.push_back ("HOME=" + home.getFullPathName().toStdString());

        std::vector<char*> environmentPointers;

        for (auto& variable : environment)
            environmentPointers.push_back (variable.data());

        environmentPointers.push_back (nullptr);

        std::string binary (NOVU_STANDALONE_BINARY);
        char* arguments[] = { binary.data(), nullptr };

        if (::posix_spawn (&process, binary.c_str(), nullptr, nullptr, arguments, environmentPointers.data()) != 0)
            process = -1;
        else
            processDescriptor = (int) ::syscall (SYS_pidfd_open, process, 0);
    }

    ~RunningStandalone()
    {
        if (process > 0 && ! exited)
        {
            ::kill (process, SIGKILL);
            ::waitpid (process, nullptr, 0);
        }

        if (processDescriptor >= 0)
            ::close (processDescriptor);
    }

    bool started() const noexcept { return process > 0 && processDescriptor >= 0; }

    /** Waits until `condition` holds, waking on the watched folder's changes and on the process's
        end; false when the process ended or the ceiling passed first. */
    bool waitUntil (const FolderWatch& watch, const std::function<bool()>& condition)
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

    /** Asks the application to quit, as Ctrl+C in its terminal does, and waits for its end: its
        exit status, or -1 when it was killed by a signal or outlived the ceiling. */
    int quit()
    {
        ::kill (process, SIGINT);
        pollfd descriptor { processDescriptor, POLLIN, 0 };
        ::poll (&descriptor, 1, waitCeilingMs);

        if (! hasEnded())
            return -1;

        return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    }

private:
    bool hasEnded()
    {
        if (! exited)
            exited = ::waitpid (process, &status, WNOHANG) == process;

        return exited;
    }

    pid_t process = -1;
    int processDescriptor = -1;
    bool exited = false;
    int status = 0;

    JUCE_DECLARE_NON_COPYABLE (RunningStandalone)
};
} // namespace

TEST (StandaloneApp, StartsWithADamagedSettingsFileSetsItAsideAndQuitsCleanly)
{
    // A document type whose entity refers to itself: the framework's application crashed on it at
    // every start.
    const auto documents = novu::test::damagedDocuments();
    const auto damaged = std::find_if (documents.begin(), documents.end(), [] (const auto& document) { return document.name == "entity-loop"; });
    ASSERT_NE (damaged, documents.end());

    novu::test::ScopedDataRoot dataRoot;
    const auto home = dataRoot.getRoot().getChildFile ("home");
    const auto settingsFile = home.getChildFile (".config").getChildFile ("Novu.settings");
    const auto setAside = settingsFile.getSiblingFile ("Novu.settings.damaged");
    ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (settingsFile.replaceWithText (damaged->text.replace ("Novu", "PROPERTIES")));
    const auto damagedBytes = novu::test::bytesOf (settingsFile);

    FolderWatch watch (settingsFile.getParentDirectory());
    ASSERT_GE (watch.getDescriptor(), 0);
    RunningStandalone standalone (home);
    ASSERT_TRUE (standalone.started());

    EXPECT_TRUE (standalone.waitUntil (watch, [&] { return setAside.existsAsFile(); })) << "the application ended, or never set the file aside";
    EXPECT_EQ (standalone.quit(), 0) << "the application did not end normally";

    // As it quit, the application stored its window's position and audio set-up in a new file.
    EXPECT_EQ (novu::test::bytesOf (setAside), damagedBytes);
    vl::pluginCore::StandaloneAppSettings settings (settingsFile);
    EXPECT_TRUE (settings.containsKey ("windowX"));
    EXPECT_FALSE (settingsFile.getSiblingFile ("Novu.settings.damaged-2").exists());
}
} // namespace standaloneAppTest
