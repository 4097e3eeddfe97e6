#include "LoopbackHttpServer.h"

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <winsock2.h>
#else
 #include <sys/socket.h>
 #include <cerrno>
#endif

namespace novu::test
{
namespace
{
// Waits are cut into slices of this length, so an exit request is noticed within about 20 ms.
constexpr int pollMs = 20;
constexpr int maxRequestHeadBytes = 64 * 1024;
constexpr int maxRequestWaitMs = 5000;
constexpr int maxBodyTrickleMs = 600000;
constexpr int trickleStepMs = 100;
constexpr int maxSendWaitMs = 10000;
// Also caps each Windows send, whose length argument is an int.
constexpr int hugeChunkBytes = 64 * 1024;
constexpr int trickleHeaderBytes = 120;

/** Sends without blocking and without a signal when the client has gone: a client that hangs
    up or stops reading ends the reply instead of the test run. Bytes taken, 0 when the socket
    takes none now, -1 when the connection is gone. */
long long sendSome (juce::StreamingSocket& connection, const char* data, size_t numBytes)
{
#if JUCE_WINDOWS
    // The socket is made non-blocking before the send, so a full send buffer gives WSAEWOULDBLOCK,
    // reported as 0, instead of stalling the server thread.
    const auto socket = (SOCKET) connection.getRawSocketHandle();
    u_long nonBlocking = 1;
    ioctlsocket (socket, (long) FIONBIO, &nonBlocking);
    const auto sent = ::send (socket, data, (int) juce::jmin (numBytes, (size_t) hugeChunkBytes), 0);

    if (sent == SOCKET_ERROR)
        return WSAGetLastError() == WSAEWOULDBLOCK ? 0 : -1;

    return sent;
#else
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE, and MSG_DONTWAIT turns a full buffer
    // into EAGAIN; that and EINTR return 0, so writeBytes waits and tries again.
    const auto sent = ::send (connection.getRawSocketHandle(), data, numBytes, MSG_NOSIGNAL | MSG_DONTWAIT);

    if (sent < 0)
        return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;

    return sent;
#endif
}
} // namespace

LoopbackHttpServer::LoopbackHttpServer (Reply replyToGive)
    : juce::Thread ("Loopback HTTP server"),
      reply (std::move (replyToGive))
{
    // Port 0 asks the system for a free port; on failure port stays 0, the thread never starts and
    // isListening reports false.
    if (listener.createListener (0, "127.0.0.1"))
    {
        port = listener.getBoundPort();
        startThread();
    }
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    signalThreadShouldExit();
    stopThread (10000);
    // The listener is closed only once the thread that waits on it has stopped.
    listener.close();
}

juce::String LoopbackHttpServer::getUrl (const juce::String& basePath) const
{
    return "http://127.0.0.1:" + juce::String (port) + "/" + basePath;
}

juce::StringArray LoopbackHttpServer::getRequestedPaths() const
{
    const juce::ScopedLock sl (lock);
    return requestedPaths;
}

void LoopbackHttpServer::run()
{
    while (! threadShouldExit())
    {
        // A timeout or an error just loops again, so the exit flag is checked every slice.
        if (listener.waitUntilReady (true, pollMs) != 1)
            continue;

        // The unique_ptr owns the connection, so the socket closes as soon as serve returns.
        if (std::unique_ptr<juce::StreamingSocket> connection { listener.waitForNextConnection() })
            serve (*connection);
    }
}

bool LoopbackHttpServer::readRequestHead (juce::StreamingSocket& connection, juce::String& head)
{
    juce::MemoryBlock received;

    // The head must arrive within about 5 s of polling; a closed socket, a head over 64 KiB or the
    // deadline all give false, and the connection is dropped without a reply.
    for (int waited = 0; waited < maxRequestWaitMs && ! threadShouldExit(); waited += pollMs)
    {
        const auto ready = connection.waitUntilReady (true, pollMs);

        if (ready < 0)
            return false;

        if (ready == 0)
            continue;

        char buffer[1024];
        const auto numRead = connection.read (buffer, (int) sizeof (buffer), false);

        if (numRead <= 0)
            return false;

        received.append (buffer, (size_t) numRead);
        // The whole buffer is converted again on every read, so a blank line split across two
        // reads is still found.
        head = received.toString();

        if (head.contains ("\r\n\r\n"))
            return true;

        if (received.getSize() > (size_t) maxRequestHeadBytes)
            return false;
    }

    return false;
}

bool LoopbackHttpServer::writeBytes (juce::StreamingSocket& connection, const char* data, size_t numBytes)
{
    // waited grows only in slices where the socket was not writable, so a client that reads slowly
    // but steadily is not cut off.
    for (int waited = 0; numBytes > 0;)
    {
        if (threadShouldExit() || waited >= maxSendWaitMs)
            return false;

        const auto ready = connection.waitUntilReady (false, pollMs);

        if (ready < 0)
            return false;

        if (ready == 0)
        {
            waited += pollMs;
            continue;
        }

        const auto sent = sendSome (connection, data, numBytes);

        if (sent < 0)
            return false;

        // A partial send moves through the buffer; a 0 from sendSome loops back to wait again.
        data += sent;
        numBytes -= (size_t) sent;
        bytesSent += sent;
    }

    return true;
}

bool LoopbackHttpServer::writeText (juce::StreamingSocket& connection, const juce::String& text)
{
    const auto utf8 = text.toUTF8();
    // sizeInBytes counts the terminating null, which is not sent.
    return writeBytes (connection, utf8.getAddress(), utf8.sizeInBytes() - 1);
}

void LoopbackHttpServer::serve (juce::StreamingSocket& connection)
{
    juce::String head;

    if (! readRequestHead (connection, head))
        return;

    // "GET /path HTTP/1.1"
    const auto requestLine = head.upToFirstOccurrenceOf ("\r\n", false, false);
    int redirectNumber = 0;
    {
        const juce::ScopedLock sl (lock);
        // From "GET /updates/x HTTP/1.1" this keeps "/updates/x": what follows the first space and
        // precedes the last.
        requestedPaths.add (requestLine.fromFirstOccurrenceOf (" ", false, false)
                                .upToLastOccurrenceOf (" ", false, false));

        // With redirects = 2, the first two requests over all connections get 302 with numbers 1
        // and 2, and later ones get the chosen reply.
        if (redirectsGiven < reply.redirects)
            redirectNumber = ++redirectsGiven;
    }

    if (redirectNumber > 0)
    {
        redirect (connection, redirectNumber);
        return;
    }

    const auto statusLine = "HTTP/1.1 " + juce::String (reply.statusCode) + " " + getStatusText (reply.statusCode) + "\r\n";
    // Announces hugeBodyBytes of body, which trickleBody and burstThenTrickle never complete, so
    // the client keeps waiting for more.
    const auto headersOfAnEndlessBody = statusLine
                                      + "Content-Type: text/plain\r\n"
                                      + "Content-Length: " + juce::String (hugeBodyBytes) + "\r\n"
                                      + "Connection: close\r\n\r\n";

    switch (reply.behaviour)
    {
        case Behaviour::answer:
        {
            // Content-Length counts UTF-8 bytes, not characters, so a non-ASCII body is announced
            // at its true length.
            const auto bodyBytes = (int) reply.body.getNumBytesAsUTF8();
            writeText (connection, statusLine
                                       + "Content-Type: text/html; charset=utf-8\r\n"
                                       + "Content-Length: " + juce::String (bodyBytes) + "\r\n"
                                       + "Connection: close\r\n\r\n"
                                       + reply.body);
            break;
        }

        case Behaviour::trickle:
        {
            // Fast enough that a client's low-speed guard never gives up, but never done.
            if (writeText (connection, statusLine))
                trickle (connection, "X-Padding: " + juce::String::repeatedString ("x", trickleHeaderBytes) + "\r\n",
                         trickleStepMs);

            return;
        }

        case Behaviour::silent:
            waitForHangUp (connection, maxBodyTrickleMs);
            return;

        case Behaviour::trickleBody:
        {
            if (writeText (connection, headersOfAnEndlessBody))
                trickle (connection, juce::String::repeatedString ("y", 120), trickleStepMs);

            return;
        }

        case Behaviour::burstThenTrickle:
        {
            // What a loaded server or a slow link does: a quick start, then a crawl that still
            // keeps above any low-speed limit.
            const std::vector<char> burst ((size_t) burstBytes, 'b');

            if (writeText (connection, headersOfAnEndlessBody) && writeBytes (connection, burst.data(), burst.size()))
            {
                // With 100 ms steps that is 10 pieces a second, so each piece is 1200 / 10 = 120
                // bytes.
                constexpr int piecesPerSecond = 1000 / trickleStepMs;
                trickle (connection, juce::String::repeatedString ("t", trickleBytesPerSecond / piecesPerSecond), trickleStepMs);
            }

            return;
        }

        case Behaviour::truncated:
        {
            // Announces 1000 bytes more than it sends, then returns without waiting, so the socket
            // closes and the client is left short.
            writeText (connection, statusLine
                                       + "Content-Type: text/plain\r\n"
                                       + "Content-Length: " + juce::String (reply.body.getNumBytesAsUTF8() + 1000) + "\r\n"
                                       + "Connection: close\r\n\r\n"
                                       + reply.body);
            return; // hangs up at once
        }

        case Behaviour::huge:
        {
            if (! writeText (connection, headersOfAnEndlessBody))
                return;

            const std::vector<char> chunk (hugeChunkBytes, 'a');

            // 128 chunks of 65536 bytes make exactly the 8388608 bytes announced.
            for (juce::int64 sent = 0; sent < hugeBodyBytes; sent += hugeChunkBytes)
                if (! writeBytes (connection, chunk.data(), chunk.size()))
                    return; // the client hung up
            break;
        }
    }

    // Let the client read everything before the socket goes away.
    waitForHangUp (connection, maxRequestWaitMs);
}

void LoopbackHttpServer::redirect (juce::StreamingSocket& connection, int redirectNumber)
{
    // A set redirectLocation is used for every redirect; otherwise each hop gets its own path,
    // /updates/redirected1, /updates/redirected2 and so on, which then appear in
    // getRequestedPaths.
    const auto location = reply.redirectLocation.isNotEmpty() ? reply.redirectLocation
                                                              : "/updates/redirected" + juce::String (redirectNumber);

    if (writeText (connection, "HTTP/1.1 302 Found\r\n"
                               "Location: "
                                   + location + "\r\n"
                                                "Content-Length: 0\r\n"
                                                "Connection: close\r\n\r\n"))
        waitForHangUp (connection, maxRequestWaitMs);
}

void LoopbackHttpServer::trickle (juce::StreamingSocket& connection, const juce::String& piece, int intervalMs)
{
    // Only the interval is counted as waited, not the time writing takes, so the bound is
    // approximate.
    for (int waited = 0; waited < maxBodyTrickleMs && ! threadShouldExit(); waited += intervalMs)
    {
        if (! writeText (connection, piece))
            return;

        wait (intervalMs);
    }
}

void LoopbackHttpServer::waitForHangUp (juce::StreamingSocket& connection, int maxWaitMs)
{
    for (int waited = 0; waited < maxWaitMs && ! threadShouldExit(); waited += pollMs)
    {
        const auto ready = connection.waitUntilReady (true, pollMs);

        if (ready < 0)
            return;

        if (ready > 0)
        {
            char buffer[256];

            // What arrives is read and dropped; a read of 0 or less means the client closed, which
            // ends the wait.
            if (connection.read (buffer, (int) sizeof (buffer), false) <= 0)
                return;
        }
    }
}

juce::String LoopbackHttpServer::getStatusText (int statusCode)
{
    switch (statusCode)
    {
        case 200: return "OK";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        // Any other code gets the generic reason phrase "Status".
        default: return "Status";
    }
}
} // namespace novu::test
