#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace novu::test
{
/** A tiny HTTP/1.1 server on 127.0.0.1 for tests of code that goes online. It runs on one thread
    of its own and answers one connection at a time with the reply the test chose. It builds for
    Linux and for the Windows tests run under Wine. */
class LoopbackHttpServer : private juce::Thread
{
public:
    enum class Behaviour
    {
        answer,           // status line, Content-Length and the body
        trickle,          // headers dribbled out one line at a time, never finishing
        silent,           // the request read, then not a byte back
        trickleBody,      // whole headers, then the body dribbled out a few bytes at a time
        burstThenTrickle, // whole headers, burstBytes of body at once, then trickleBytesPerSecond
        truncated,        // a body that ends, connection closed, before its announced length
        huge              // a body of hugeBodyBytes bytes
    };

    struct Reply
    {
        int statusCode = 200;
        juce::String body;
        Behaviour behaviour = Behaviour::answer;

        /** The first requests are sent elsewhere with "302 Found", this many times in all: to
            redirectLocation when it is set, else to "/updates/redirected<n>" on this server. */
        int redirects = 0;
        juce::String redirectLocation;
    };

    static constexpr juce::int64 hugeBodyBytes = 8 << 20;
    static constexpr int burstBytes = 200 * 1000;
    static constexpr int trickleBytesPerSecond = 1200;

    explicit LoopbackHttpServer (Reply);
    ~LoopbackHttpServer() override;

    /** False when no listening socket could be opened (the test should fail). */
    bool isListening() const noexcept { return port > 0; }

    /** "http://127.0.0.1:<port>/<basePath>" */
    juce::String getUrl (const juce::String& basePath = "updates") const;

    /** The request paths received so far, in order ("/updates/lastVersion.php"). */
    juce::StringArray getRequestedPaths() const;

    /** The bytes of replies written so far, headers included, over all connections. */
    juce::int64 getBytesSent() const noexcept { return bytesSent.load(); }

private:
    void run() override;
    void serve (juce::StreamingSocket&);
    void redirect (juce::StreamingSocket&, int redirectNumber);
    bool readRequestHead (juce::StreamingSocket&, juce::String& head);
    bool writeBytes (juce::StreamingSocket&, const char* data, size_t numBytes);
    bool writeText (juce::StreamingSocket&, const juce::String&);

    /** Sends the text in pieces, one piece per interval, until the client hangs up or the
        server ends (within a bound that no test reaches). */
    void trickle (juce::StreamingSocket&, const juce::String& piece, int intervalMs);

    /** Waits until the client hangs up, reading what it sends (or until the server ends). */
    void waitForHangUp (juce::StreamingSocket&, int maxWaitMs);

    static juce::String getStatusText (int statusCode);

    const Reply reply;
    juce::StreamingSocket listener;
    int port = 0;
    std::atomic<juce::int64> bytesSent { 0 };

    mutable juce::CriticalSection lock;
    juce::StringArray requestedPaths;
    int redirectsGiven = 0;
};
} // namespace novu::test
