#include <gtest/gtest.h>
#include <vl_plugin_core/vl_plugin_core.h>

#include "support/LoopbackHttpServer.h"
#include "support/RefusedPort.h"

using vl::pluginCore::UpdateChecker;
using novu::test::LoopbackHttpServer;

namespace
{
struct RecordingListener : UpdateChecker::Listener
{
    void versionCheckFinished (UpdateChecker&, bool newer, juce::int64 date) override
    {
        ++versionChecks;
        newVersionAvailable = newer;
        releaseDate = date;
    }

    void changeLogReceived (UpdateChecker&, const juce::String& text) override
    {
        ++changeLogs;
        changeLog = text;
    }

    int versionChecks = 0;
    int changeLogs = 0;
    bool newVersionAvailable = false;
    juce::int64 releaseDate = -1;
    juce::String changeLog { "untouched" };
};

/** A safety net only: every request here ends by itself within seconds, however loaded the
    machine; a run that passes this has hung. */
constexpr int hangCeilingMs = 120000;

/** One run of the checker's thread, then its hand-over to the message thread. */
void runToCompletion (UpdateChecker& checker)
{
    ASSERT_TRUE (checker.startThread());
    ASSERT_TRUE (checker.waitForThreadToExit (hangCeilingMs));
    checker.handleUpdateNowIfNeeded();
}

/** A change-log request to a server that never finishes its reply. */
struct HangingRequest
{
    explicit HangingRequest (LoopbackHttpServer::Behaviour behaviour)
        : server ([behaviour] { LoopbackHttpServer::Reply r; r.behaviour = behaviour; return r; }())
    {
        checker.baseUrl = juce::URL (server.getUrl());
        checker.addListener (&listener);
        checker.changeLogMode = true;
    }

    void startAndWaitUntilTheServerHasIt()
    {
        ASSERT_TRUE (checker.startThread());

        for (int waited = 0; waited < hangCeilingMs && server.getRequestedPaths().isEmpty(); waited += 10)
            juce::Thread::sleep (10);

        ASSERT_EQ (server.getRequestedPaths().size(), 1);
    }

    // Destroyed in reverse order: the checker's thread ends before the server goes.
    LoopbackHttpServer server;
    RecordingListener listener;
    UpdateChecker checker { "1.0.4" };
};

LoopbackHttpServer::Reply answer (const juce::String& body, int status = 200)
{
    LoopbackHttpServer::Reply reply;
    reply.body = body;
    reply.statusCode = status;
    return reply;
}
} // namespace

TEST (UpdateChecker, ReplyParsingIgnoresCaseTakesLastRepeatAndKeepsBareTokens)
{
    struct Case
    {
        const char* reply;
        const char* expectedVersion;
        juce::int64 expectedDate;
    } cases[] = {
        { "winVersion:1.0.5;winReleaseDate:1680000000000", "1.0.5", 1680000000000 },
        { "WINVERSION:1.0.5;WinReleaseDate:12", "1.0.5", 12 },
        { "winVersion:1.0.5;winVersion:2.1.0;winReleaseDate:1;winReleaseDate:2", "2.1.0", 2 },
        { "winVersion;winReleaseDate", "0.0.0", 0 },
        { "winVersion:\"1.0.5\";winReleaseDate:5", "0.0.0", 5 },
        { "winVersion:1.0.5; winReleaseDate:5", "1.0.5", 0 }, // blank before the key
        { "\"winVersion\":1.0.5", "0.0.0", 0 },               // quoted key
        { "macVersion:9.9.9;winVersion:1.2.3 beta 4", "1.2.3 beta 4", 0 },
        { "winVersion:1.0.5:extra", "1.0.5", 0 }, // value is all after the first ':'
        { "", "0.0.0", 0 },
        { "<html>garbage</html>", "0.0.0", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.reply);
        const auto parsed = UpdateChecker::parseVersionReply (c.reply);
        EXPECT_EQ (parsed.latestVersion.getOrderingKey(), vl::pluginCore::parseVersion (c.expectedVersion).getOrderingKey());
        EXPECT_EQ (parsed.releaseDate, c.expectedDate);
    }

    // A bare token is a key with an empty value: the version reads as an empty text.
    EXPECT_FALSE (UpdateChecker::parseVersionReply ("winVersion").latestVersion.isBeta);
}

TEST (UpdateChecker, NotAvailableSentenceInAnyCaseEmptiesTheChangeLog)
{
    EXPECT_EQ (UpdateChecker::cleanChangeLog ("<h1>Sorry, THE PAGE YOU'RE LOOKING FOR IS NOT AVAILABLE.</h1>"), juce::String());
    EXPECT_EQ (UpdateChecker::cleanChangeLog ("the page you're looking for is not available"), juce::String());
    EXPECT_EQ (UpdateChecker::cleanChangeLog ("1.0.5: the page you are reading lists fixes"), "1.0.5: the page you are reading lists fixes");
}

TEST (UpdateChecker, VersionCheckAgainstLocalServerReportsNewerVersionAndDate)
{
    struct Case
    {
        const char* current;
        const char* served;
        bool newer;
    } cases[] = {
        { "1.0.4", "1.0.5", true },
        { "1.0.4", "1.0.4", false },
        { "1.0.4", "1.0.4 beta 7", false },
        { "1.0.4", "1.0.5 beta 1", true },
        { "1.9.0", "1.10.0", true },
        { "2.0.0", "1.10.0", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.current) + " -> " + c.served);
        LoopbackHttpServer server (answer (juce::String ("winVersion:") + c.served + ";winReleaseDate:1680000000000"));
        ASSERT_TRUE (server.isListening());

        UpdateChecker checker (c.current);
        checker.baseUrl = juce::URL (server.getUrl());
        RecordingListener listener;
        checker.addListener (&listener);
        checker.addListener (&listener); // a second registration is ignored
        checker.addListener (nullptr);

        runToCompletion (checker);

        EXPECT_EQ (server.getRequestedPaths(), juce::StringArray ("/updates/lastVersion.php"));
        EXPECT_EQ (listener.versionChecks, 1);
        EXPECT_EQ (listener.changeLogs, 0);
        EXPECT_EQ (listener.newVersionAvailable, c.newer);
        EXPECT_EQ (listener.releaseDate, 1680000000000);
        checker.removeListener (&listener);
    }
}

TEST (UpdateChecker, UnreachableOrFailingServerReportsNoNewVersion)
{
    // The port stays reserved, so no other test's server can answer on it meanwhile.
    const novu::test::RefusedPort refused;
    ASSERT_NE (refused.getPort(), 0);
    const auto refusedUrl = "http://127.0.0.1:" + juce::String (refused.getPort()) + "/updates";

    LoopbackHttpServer notFound (answer ("winVersion:9.0.0;winReleaseDate:77", 404));
    LoopbackHttpServer huge ([] { LoopbackHttpServer::Reply r; r.behaviour = LoopbackHttpServer::Behaviour::huge; return r; }());
    LoopbackHttpServer cutShort ([] {
        auto r = answer ("winVersion:9.0.0;winReleaseDate:77");
        r.behaviour = LoopbackHttpServer::Behaviour::truncated;
        return r;
    }());

    const juce::String baseUrls[] = { "", refusedUrl, notFound.getUrl(), huge.getUrl(), cutShort.getUrl(), "file:///etc" };

    for (const auto& url : baseUrls)
    {
        SCOPED_TRACE (url);
        UpdateChecker checker ("1.0.4");
        checker.baseUrl = juce::URL (url);
        RecordingListener listener;
        checker.addListener (&listener);

        runToCompletion (checker);

        EXPECT_EQ (listener.versionChecks, 1);
        EXPECT_FALSE (listener.newVersionAvailable);
        EXPECT_EQ (listener.releaseDate, 0);
        checker.removeListener (&listener);
    }

    EXPECT_EQ (notFound.getRequestedPaths().size(), 1);
    EXPECT_EQ (huge.getRequestedPaths().size(), 1);
    EXPECT_EQ (cutShort.getRequestedPaths().size(), 1);
}

TEST (UpdateChecker, ChangeLogModeFetchesOnceThenFallsBackToVersionMode)
{
    LoopbackHttpServer server (answer ("Version 1.0.5\n- Smoother tails"));
    UpdateChecker checker ("1.0.4");
    checker.baseUrl = juce::URL (server.getUrl());
    RecordingListener listener;
    checker.addListener (&listener);

    checker.changeLogMode = true;
    runToCompletion (checker);

    EXPECT_EQ (server.getRequestedPaths(), juce::StringArray ("/updates/changeLogWin.php"));
    EXPECT_EQ (listener.changeLogs, 1);
    EXPECT_EQ (listener.versionChecks, 0);
    EXPECT_EQ (listener.changeLog, "Version 1.0.5\n- Smoother tails");
    EXPECT_FALSE (checker.changeLogMode);
    checker.removeListener (&listener);
}

TEST (UpdateChecker, ChangeLogNotAvailablePageOrFailureReachesListenersAsEmptyOrPrevious)
{
    const juce::String previous ("Version 1.0.5\n- Smoother tails");
    LoopbackHttpServer first (answer (previous));

    LoopbackHttpServer notAvailable (answer ("<p>THE PAGE YOU'RE LOOKING FOR IS NOT AVAILABLE</p>"));
    LoopbackHttpServer notAvailableNotFound (answer ("<html><p>Oops! The Page You're Looking For Is Not Available.</p></html>", 404));
    LoopbackHttpServer empty (answer (""));
    const novu::test::RefusedPort refused;
    ASSERT_NE (refused.getPort(), 0);

    struct Case
    {
        juce::String url;
        juce::String expected;
    } cases[] = {
        { notAvailable.getUrl(), {} }, // the server says there is none
        { empty.getUrl(), {} },
        { notAvailableNotFound.getUrl(), previous }, // an error status reads nothing
        { "http://127.0.0.1:" + juce::String (refused.getPort()) + "/updates", previous },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.url);
        UpdateChecker checker ("1.0.4");
        RecordingListener listener;
        checker.addListener (&listener);

        // A first fetch leaves a change log behind, as an earlier request of the same editor would.
        checker.baseUrl = juce::URL (first.getUrl());
        checker.changeLogMode = true;
        runToCompletion (checker);
        ASSERT_EQ (listener.changeLog, previous);

        checker.baseUrl = juce::URL (c.url);
        checker.changeLogMode = true;
        runToCompletion (checker);

        EXPECT_EQ (listener.changeLogs, 2);
        EXPECT_EQ (listener.changeLog, c.expected);
        checker.removeListener (&listener);
    }
}

TEST (UpdateChecker, StopDuringStartWaitMakesNoRequestAndCallsNoListener)
{
    LoopbackHttpServer server (answer ("winVersion:9.0.0"));
    RecordingListener listener;

    {
        UpdateChecker checker ("1.0.4");
        checker.baseUrl = juce::URL (server.getUrl());
        checker.addListener (&listener);

        ASSERT_TRUE (checker.startThread());
        EXPECT_TRUE (checker.stopThread (UpdateChecker::stopTimeoutMs));
        checker.handleUpdateNowIfNeeded();
    }

    EXPECT_EQ (listener.versionChecks, 0);
    EXPECT_TRUE (server.getRequestedPaths().isEmpty());
}

TEST (UpdateChecker, StopEndsARequestThatNeverFinishesAndReportsNothing)
{
    struct Case
    {
        const char* server;
        LoopbackHttpServer::Behaviour behaviour;
    } cases[] = {
        { "keeps the request open for a minute", LoopbackHttpServer::Behaviour::trickle },
        { "sends the reply's body a few bytes at a time, for as long as it lives", LoopbackHttpServer::Behaviour::trickleBody },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.server);
        HangingRequest request (c.behaviour);
        request.startAndWaitUntilTheServerHasIt();

        // The stop must not wait for the server.
        EXPECT_TRUE (request.checker.stopThread (hangCeilingMs));
        request.checker.handleUpdateNowIfNeeded();
        EXPECT_EQ (request.listener.changeLogs, 0);
        EXPECT_EQ (request.checker.getChangeLog(), juce::String());
    }
}

TEST (UpdateChecker, ReplyThatNeverEndsIsGivenUpByItself)
{
    // Nobody stops it: the checker's own deadline ends the request, long before the server would.
    HangingRequest request (LoopbackHttpServer::Behaviour::trickleBody);
    runToCompletion (request.checker);

    EXPECT_EQ (request.listener.changeLogs, 1);
    EXPECT_EQ (request.listener.changeLog, juce::String());
}
