#pragma once

namespace vl::pluginCore
{
/** Asks the maker's update server, on a thread of its own, for the latest version or for the
    change log, and reports the answer to its listeners on the message thread.

    The owner sets baseUrl and changeLogMode while the thread is not running, then starts it;
    each run makes one request and ends by itself, within requestTimeoutMs whatever the server
    does. A stop ends the request at once in any phase (platform::HttpGetRequest), so stopping the
    thread never has to wait for the server and nothing is reported afterwards. */
class UpdateChecker : public juce::Thread,
                      public juce::AsyncUpdater
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void versionCheckFinished (UpdateChecker&, bool newVersionAvailable, juce::int64 releaseDate) = 0;
        virtual void changeLogReceived (UpdateChecker&, const juce::String& changeLog) = 0;
    };

    static constexpr const char* threadName = "Web Updater";
    static constexpr const char* latestVersionResource = "lastVersion.php";
    static constexpr const char* changeLogResource = "changeLogWin.php";
    static constexpr const char* changeLogNotAvailableText = "the page you're looking for is not available";

    static constexpr int startWaitSteps = 49;
    static constexpr int startWaitStepMs = 5;
    static constexpr int connectionTimeoutMs = 4000;
    static constexpr int maxRedirects = 5;
    static constexpr int stopTimeoutMs = 15000;

    /** Replies are a few lines of text; anything longer than this is not a reply of the server. */
    static constexpr size_t maxReplyBytes = 1 << 20;

    /** The longest a whole request may take, connecting included, whatever the server does. */
    static constexpr int requestTimeoutMs = 10000;

    /** Compares the server's version with the processor's (which is not kept). */
    explicit UpdateChecker (PluginProcessor&);

    /** The running version, as the processor writes it ("1.0.4", "1.1.0 beta 2"). */
    explicit UpdateChecker (const juce::String& currentVersionText);

    ~UpdateChecker() override;

    void addListener (Listener*);
    void removeListener (Listener*);

    struct VersionReply
    {
        VersionInfo latestVersion;
        juce::int64 releaseDate = 0;
    };

    /** Reads the server's "key:value;key:value" version reply. */
    static VersionReply parseVersionReply (const juce::String& reply);

    /** The change log as shown to the user: the server's "not available" page counts as none. */
    static juce::String cleanChangeLog (const juce::String& reply);

    const VersionInfo& getCurrentVersion() const noexcept { return currentVersion; }
    const VersionInfo& getLatestVersion() const noexcept { return latestVersion; }
    bool isNewVersionAvailable() const noexcept { return newVersionAvailable; }
    juce::int64 getReleaseDate() const noexcept { return releaseDate; }
    const juce::String& getChangeLog() const noexcept { return changeLog; }

    juce::URL baseUrl;
    bool changeLogMode = false;

private:
    void run() override;
    void handleAsyncUpdate() override;

    void fetchLatestVersion();
    void fetchChangeLog();

    /** GETs a resource below baseUrl; false when nothing usable came back or a stop was asked. */
    bool fetchResource (const juce::String& resourceName, juce::String& replyText);

    /** Ends the running request when the thread is asked to stop, whatever phase it is in. The
        request is registered under the lock for as long as it is performed. */
    struct RequestCanceller : public juce::Thread::Listener
    {
        void exitSignalSent() override;

        juce::CriticalSection lock;
        platform::HttpGetRequest* runningRequest = nullptr;
    };

    juce::ListenerList<Listener> listeners;
    VersionInfo currentVersion;
    VersionInfo latestVersion;
    bool newVersionAvailable = false;
    juce::int64 releaseDate = 0;
    juce::String changeLog;
    RequestCanceller requestCanceller;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateChecker)
};
} // namespace vl::pluginCore
