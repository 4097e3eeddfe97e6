#include <gtest/gtest.h>
#include <vl_plugin_core/vl_plugin_core.h>

#include "support/LoopbackHttpServer.h"
#include "support/RefusedPort.h"
#include "support/RunningUnderWine.h"
#include "support/UnansweredPort.h"

#include <functional>
#include <iostream>
#include <optional>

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

/** The longest a stop may take, whatever the request is doing. */
constexpr double stopBoundMs = 1000.0;

/** A server that holds a request in one of its phases for as long as the test lives. */
struct HeldRequestServer
{
    explicit HeldRequestServer (std::optional<LoopbackHttpServer::Behaviour> behaviour)
    {
        if (behaviour.has_value())
        {
            LoopbackHttpServer::Reply reply;
            reply.behaviour = *behaviour;
            server = std::make_unique<LoopbackHttpServer> (reply);
        }
        else
        {
            unanswered = std::make_unique<novu::test::UnansweredPort>();
        }
    }

    juce::String getUrl() const
    {
        return server != nullptr ? server->getUrl()
                                 : "http://127.0.0.1:" + juce::String (unanswered->getPort()) + "/updates";
    }

    bool isReady() const { return server != nullptr ? server->isListening() : unanswered->getPort() != 0; }

    std::unique_ptr<LoopbackHttpServer> server;
    std::unique_ptr<novu::test::UnansweredPort> unanswered;
};

/** A phase of a request: the server that holds the request there, and how the test sees that
    the request has got there. */
struct RequestPhase
{
    const char* name;
    std::optional<LoopbackHttpServer::Behaviour> behaviour; ///< none: a connection that never opens
    std::function<bool (const HeldRequestServer&)> reached;

    /** Wine's WinINet (8.0) keeps a blocked call going after another thread closes its handle
        (the call holds the handle's object), where Windows' own ends it. Under Wine a stop
        therefore ends only the phases in which the reply's reads return now and then; and the
        request's deadline ends those and a silent server (the wait's own time-out), but not a
        connection that never opens or headers that keep trickling in. */
    bool stopEndsItUnderWine;
    bool endsByItselfUnderWine;
};

void PrintTo (const RequestPhase& phase, std::ostream* stream)
{
    *stream << phase.name;
}

bool hasSent (const HeldRequestServer& held, juce::int64 numBytes)
{
    return held.server->getBytesSent() >= numBytes;
}

const RequestPhase requestPhases[] = {
    // No server can be seen here: the connection is being opened while the stop comes.
    { "Connecting", std::nullopt, [] (const HeldRequestServer&) { juce::Thread::sleep (300); return true; }, false, false },
    { "TrickledHeaders", LoopbackHttpServer::Behaviour::trickle, [] (const auto& held) { return hasSent (held, 600); }, false, false },
    { "SilenceAfterConnecting", LoopbackHttpServer::Behaviour::silent,
      [] (const auto& held) { return held.server->getRequestedPaths().size() == 1; }, false, true },
    { "FastBurstThenTrickle", LoopbackHttpServer::Behaviour::burstThenTrickle,
      [] (const auto& held) { return hasSent (held, LoopbackHttpServer::burstBytes + 1000); }, true, true },
    { "ReplyThatNeverEnds", LoopbackHttpServer::Behaviour::trickleBody, [] (const auto& held) { return hasSent (held, 1000); },
      true, true },
};

bool waitFor (const std::function<bool()>& condition)
{
    for (int waited = 0; waited < hangCeilingMs; waited += 5)
    {
        if (condition())
            return true;

        juce::Thread::sleep (5);
    }

    return false;
}

/** One version check of a checker of version 1.0.4 against the base address, as its listener
    heard it. */
RecordingListener checkVersionAgainst (juce::URL baseUrl)
{
    UpdateChecker checker ("1.0.4");
    // Moved, not copied: the framework's copy of an address copies its empty post data with a
    // null pointer, which the undefined-behaviour sanitizer stops on.
    checker.baseUrl = std::move (baseUrl);
    RecordingListener listener;
    checker.addListener (&listener);
    runToCompletion (checker);
    checker.removeListener (&listener);
    return listener;
}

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
        const auto heard = checkVersionAgainst (juce::URL (url));

        EXPECT_EQ (heard.versionChecks, 1);
        EXPECT_FALSE (heard.newVersionAvailable);
        EXPECT_EQ (heard.releaseDate, 0);
    }

    EXPECT_EQ (notFound.getRequestedPaths().size(), 1);
    EXPECT_EQ (huge.getRequestedPaths().size(), 1);
    EXPECT_EQ (cutShort.getRequestedPaths().size(), 1);
}

TEST (UpdateChecker, AReplyPastTheSizeLimitIsGivenUpThoughItStartsWithANewerVersion)
{
    // A broken server or proxy that sends a sound reply and then never stops: giving up at the
    // limit must also throw away the version it began with. A reply of exactly the limit is read.
    const juce::String reply ("winVersion:9.0.0;winReleaseDate:77;");
    const auto limit = (int) UpdateChecker::maxReplyBytes;

    struct Case
    {
        int size;
        bool read;
    } cases[] = { { limit, true }, { limit + 1, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.size);
        LoopbackHttpServer server (answer (reply + juce::String::repeatedString ("x", c.size - reply.length())));
        ASSERT_TRUE (server.isListening());

        const auto heard = checkVersionAgainst (juce::URL (server.getUrl()));

        EXPECT_EQ (heard.versionChecks, 1);
        EXPECT_EQ (heard.newVersionAvailable, c.read);
        EXPECT_EQ (heard.releaseDate, c.read ? 77 : 0);
    }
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

class UpdateCheckerStop : public ::testing::TestWithParam<RequestPhase>
{
};

TEST_P (UpdateCheckerStop, EndsTheRequestWithinOneSecondAndReportsNothing)
{
    const auto& phase = GetParam();

    if (novu::test::isRunningUnderWine() && ! phase.stopEndsItUnderWine)
        GTEST_SKIP() << "Wine's WinINet does not end a blocked call whose handle another thread closes";

    HeldRequestServer held (phase.behaviour);
    ASSERT_TRUE (held.isReady());

    RecordingListener listener;
    UpdateChecker checker ("1.0.4");
    checker.baseUrl = juce::URL (held.getUrl());
    checker.addListener (&listener);
    checker.changeLogMode = true; // no start-up wait: the request goes out at once

    ASSERT_TRUE (checker.startThread());
    ASSERT_TRUE (waitFor ([&] { return phase.reached (held); }));
    ASSERT_TRUE (checker.isThreadRunning()) << "the request ended before the stop";

    const auto stopStart = juce::Time::getMillisecondCounterHiRes();
    const auto stopped = checker.stopThread (hangCeilingMs);
    const auto stopMs = juce::Time::getMillisecondCounterHiRes() - stopStart;

    ASSERT_TRUE (stopped);
    EXPECT_LT (stopMs, stopBoundMs);
    std::cout << "[          ] the stop took " << juce::roundToInt (stopMs) << " ms" << std::endl;

    checker.handleUpdateNowIfNeeded();
    EXPECT_EQ (listener.changeLogs, 0);
    EXPECT_EQ (checker.getChangeLog(), juce::String());
    checker.removeListener (&listener);
}

INSTANTIATE_TEST_SUITE_P (EveryPhase, UpdateCheckerStop, ::testing::ValuesIn (requestPhases),
                          [] (const auto& phaseInfo) { return std::string (phaseInfo.param.name); });

TEST (UpdateChecker, RequestThatNeverEndsIsGivenUpByItselfInEveryPhase)
{
    // Nobody stops them: the checker's own deadline ends each request, connecting included, long
    // before the server would. They run side by side, so the test waits for one deadline.
    struct Run
    {
        explicit Run (const RequestPhase& phaseToRun) : phase (phaseToRun), held (phase.behaviour)
        {
            checker.baseUrl = juce::URL (held.getUrl());
            checker.addListener (&listener);
            checker.changeLogMode = true;
        }

        ~Run() { checker.removeListener (&listener); }

        const RequestPhase& phase;
        HeldRequestServer held;
        RecordingListener listener;
        UpdateChecker checker { "1.0.4" };
    };

    std::vector<std::unique_ptr<Run>> runs;

    for (const auto& phase : requestPhases)
    {
        if (novu::test::isRunningUnderWine() && ! phase.endsByItselfUnderWine)
        {
            std::cout << "[          ] " << phase.name << " left out: WinINet under Wine does not end that phase by itself" << std::endl;
            continue;
        }

        runs.push_back (std::make_unique<Run> (phase));
        ASSERT_TRUE (runs.back()->held.isReady());
        ASSERT_TRUE (runs.back()->checker.startThread());
    }

    for (auto& run : runs)
    {
        SCOPED_TRACE (run->phase.name);

        if (! run->checker.waitForThreadToExit (hangCeilingMs))
        {
            ADD_FAILURE() << "the request did not end by itself";
            continue;
        }

        run->checker.handleUpdateNowIfNeeded();
        EXPECT_EQ (run->listener.changeLogs, 1);
        EXPECT_EQ (run->listener.changeLog, juce::String());
    }
}

TEST (UpdateChecker, RedirectsToTheWebAreFollowedUpToFive)
{
    LoopbackHttpServer elsewhere (answer ("winVersion:1.0.5;winReleaseDate:77"));

    struct Case
    {
        const char* description;
        int redirects;
        juce::String location;
        bool reachesTheAnswer;
    } cases[] = {
        { "five redirects on the same server", 5, {}, true },
        { "a sixth is one too many", 6, {}, false },
        { "to another server", 1, elsewhere.getUrl() + "/lastVersion.php", true },
        { "to a local file", 1, "file:///etc/hostname", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        auto reply = answer ("winVersion:1.0.5;winReleaseDate:77");
        reply.redirects = c.redirects;
        reply.redirectLocation = c.location;
        LoopbackHttpServer server (reply);

        const auto heard = checkVersionAgainst (juce::URL (server.getUrl()));

        EXPECT_EQ (heard.versionChecks, 1);
        EXPECT_EQ (heard.newVersionAvailable, c.reachesTheAnswer);
        EXPECT_EQ (heard.releaseDate, c.reachesTheAnswer ? 77 : 0);
    }
}
