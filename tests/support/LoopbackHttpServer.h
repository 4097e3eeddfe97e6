#pragma once

#include <juce_core/juce_core.h>

namespace novu::test
{
/** A tiny HTTP/1.1 server on 127.0.0.1 for tests of code that goes online. It runs on one thread
    of its own and answers one connection at a time with the reply the test chose. */
class LoopbackHttpServer : private juce::Thread
{
public:
    enum class Behaviour
    {
        answer,      // status line, Content-Length and the body
        trickle,     // headers dribbled out one line at a time, never finishing
        trickleBody, // whole headers, then the body dribbled out a few bytes at a time
        truncated,   // a body that ends, connection closed, before its announced length
        huge         // a body of hugeBodyBytes bytes
    };

    struct Reply
    {
        int statusCode = 200;
        juce::String body;
        Behaviour behaviour = Behaviour::answer;
    };

    static constexpr juce::int64 hugeBodyBytes = 8 << 20;

    explicit LoopbackHttpServer (Reply);
    ~LoopbackHttpServer() override;

    /** False when no listening socket could be opened (the test should fail). */
    bool isListening() const noexcept { return port > 0; }

    /** "http://127.0.0.1:<port>/<basePath>" */
    juce::String getUrl (const juce::String& basePath = "updates") const;

    /** The request paths received so far, in order ("/updates/lastVersion.php"). */
    juce::StringArray getRequestedPaths() const;

private:
    void run() override;
    void serve (juce::StreamingSocket&);
    bool readRequestHead (juce::StreamingSocket&, juce::String& head);
    bool writeBytes (juce::StreamingSocket&, const char* data, size_t numBytes);
    bool writeText (juce::StreamingSocket&, const juce::String&);

    static juce::String getStatusText (int statusCode);

    const Reply reply;
    juce::StreamingSocket listener;
    int port = 0;

    mutable juce::CriticalSection lock;
    juce::StringArray requestedPaths;
};
} // namespace novu::test
