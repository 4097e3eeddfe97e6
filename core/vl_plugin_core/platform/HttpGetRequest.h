#pragma once

namespace vl::pluginCore::platform
{

/** One HTTP or HTTPS GET, performed on the calling thread, that another thread can end at any
    moment: whatever the server does (answers slowly, trickles its headers, falls silent, sends a
    reply that never ends), perform() returns promptly after cancel(), and by itself once the
    request's whole time is up, connecting included.

    Linux drives libcurl directly: a transfer-info callback gives up on a cancel or at the
    deadline, a total time-out backs it up, and the write callback refuses a reply beyond its size
    limit. The transfer runs on a multi handle whose wait cancel() wakes, so a cancel never waits
    for the next time libcurl calls back (once a second while a server is silent).
    Windows uses WinINet in its blocking mode: cancel() closes the request's handles from the
    cancelling thread, which ends a blocked call (Microsoft's documented way), and a timer does
    the same at the deadline. Replies are read as they arrive, so no read waits for a full buffer.

    Only "http" and "https" addresses are requested, and only redirects to them are followed. */
class HttpGetRequest
{
public:
    struct Options
    {
        /** The longest the connection to the server may take to open. */
        int connectionTimeoutMs = 4000;
        /** The longest the whole request may take, connecting and every redirect included. */
        int totalTimeoutMs = 10000;
        int maxRedirects = 5;
        /** A reply longer than this is given up. */
        size_t maxReplyBytes = 1 << 20;
    };

    enum class Outcome
    {
        complete,  ///< the server's last response arrived in full (whatever its status)
        failed,    ///< no complete response: refused, cut short, unreadable, an address not allowed
        cancelled, ///< cancel() ended it
        timedOut,  ///< the whole request's time, or the connection's, ran out
        tooLarge   ///< the reply outgrew maxReplyBytes
    };

    struct Reply
    {
        Outcome outcome = Outcome::failed;
        int statusCode = 0; ///< of the response that ended the redirects; 0 when none arrived
        juce::MemoryBlock body;
    };

    HttpGetRequest();
    ~HttpGetRequest();

    /** Performs the request, blocking the calling thread until the reply is complete or given up.
        Once cancel() has been called, returns at once. Call it once per object. */
    Reply perform (const juce::URL&, const Options&);

    /** Ends a running perform() promptly, or makes a later one return at once. Any thread, any
        time while the object exists; it never waits for the server. */
    void cancel();

private:
    struct Transfer;
    std::unique_ptr<Transfer> transfer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HttpGetRequest)
};

} // namespace vl::pluginCore::platform
