/*
 * Performs one blocking HTTP or HTTPS GET within a total deadline, a connection time-out, a
 * redirect limit and a reply-size limit. Another thread can cancel it. Outside Windows it drives
 * libcurl through a multi handle and waits in short slices, so that the deadline and a cancel are
 * noticed. On Windows it uses WinINet's blocking calls and ends them by closing their handles,
 * either from cancel or from a timer fired at the deadline. Both builds keep their state in a
 * private Transfer and keep the body only for a complete reply.
 */
#if JUCE_WINDOWS
 #include "WindowsHeaders.h"
#else
 #include <curl/curl.h>
#endif

namespace vl::pluginCore::platform
{

namespace
{
// Any scheme other than http or https, in any letter case, is refused before a connection is
// opened.
bool isWebAddress (const juce::URL& url)
{
    const auto scheme = url.getScheme();
    return scheme.equalsIgnoreCase ("http") || scheme.equalsIgnoreCase ("https");
}

// Deadlines use this monotonic high-resolution counter, so only differences between its values
// matter.
double getMillisecondsNow()
{
    return juce::Time::getMillisecondCounterHiRes();
}
} // namespace

#if ! JUCE_WINDOWS
//==============================================================================
namespace
{
/** The longest one wait for the server lasts before the deadline is looked at again (a cancel
    wakes the wait at once). */
constexpr int waitSliceMs = 100;

/** libcurl's process-wide set-up, once, before the first handle (it is never undone: other code
    of the host may use libcurl too). */
bool initialiseCurl()
{
    // The static makes the set-up run once per process. A failure is remembered, and every later
    // Transfer then gets no multi handle.
    static const auto result = curl_global_init (CURL_GLOBAL_DEFAULT);
    return result == CURLE_OK;
}
} // namespace

struct HttpGetRequest::Transfer
{
    Transfer()
        : multi (initialiseCurl() ? curl_multi_init() : nullptr)
    {
    }

    ~Transfer()
    {
        if (multi != nullptr)
            curl_multi_cleanup (multi);
    }

    // Read on the performing thread. Only cancelled is set from another thread, which is why it
    // alone is atomic.
    bool hasToStop() const noexcept { return cancelled.load() || getMillisecondsNow() >= deadline; }

    /** Takes the reply's bytes as they arrive; a reply beyond the limit ends the transfer. */
    static size_t receive (char* data, size_t size, size_t count, void* context)
    {
        auto& transfer = *static_cast<Transfer*> (context);
        const auto numBytes = size * count;

        // Example: with 1000 bytes held, a limit of 1024 and a 100-byte chunk, the total of 1100
        // exceeds the limit, so tooLarge is set.
        if (transfer.body.getSize() + numBytes > transfer.maxReplyBytes)
        {
            transfer.tooLarge = true;
            return 0; // fewer bytes taken than given: libcurl gives up
        }

        transfer.body.append (data, numBytes);
        return numBytes;
    }

    /** libcurl's transfer-info callback, in every phase of the request: non-zero gives up. */
    static int checkProgress (void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        // Returning 1 aborts a transfer in progress; this is how a cancel or the deadline stops
        // it.
        return static_cast<Transfer*> (context)->hasToStop() ? 1 : 0;
    }

    CURLM* const multi;
    std::atomic<bool> cancelled { false };

    // Used by the performing thread only (libcurl calls back on it).
    double deadline = 0.0;
    size_t maxReplyBytes = 0;
    juce::MemoryBlock body;
    bool tooLarge = false;
};

HttpGetRequest::HttpGetRequest()
    : transfer (std::make_unique<Transfer>())
{
}

HttpGetRequest::~HttpGetRequest() = default;

void HttpGetRequest::cancel()
{
    transfer->cancelled = true;

    // The wakeup ends a running curl_multi_poll at once, instead of after the wait slice.
    if (transfer->multi != nullptr)
        curl_multi_wakeup (transfer->multi);
}

HttpGetRequest::Reply HttpGetRequest::perform (const juce::URL& url, const Options& options)
{
    auto& t = *transfer;
    // Example: a total time-out of 5000 ms, started at counter 1000, gives a deadline of 6000.
    t.deadline = getMillisecondsNow() + options.totalTimeoutMs;
    t.maxReplyBytes = options.maxReplyBytes;

    Reply reply;

    // The cancelled flag is never cleared, so once cancelled, every later perform on this object
    // returns cancelled at once.
    if (t.cancelled)
    {
        reply.outcome = Outcome::cancelled;
        return reply;
    }

    // A non-web address or a missing multi handle returns the reply as it was constructed.
    if (! isWebAddress (url) || t.multi == nullptr)
        return reply;

    auto* easy = curl_easy_init();

    if (easy == nullptr)
        return reply;

    const auto address = url.toString (true);
    const auto userAgent = juce::String ("curl/") + curl_version_info (CURLVERSION_NOW)->version;

    // Every option must be accepted, or the request is never started. NOSIGNAL keeps libcurl's
    // time-outs from using signals. The protocol options limit both the first address and every
    // redirect to http and https. A maxRedirects of 0 turns following off, so a redirect reply
    // completes as it is. Setting NOPROGRESS to 0 is what enables the progress callback.
    const auto configured =
        curl_easy_setopt (easy, CURLOPT_URL, address.toRawUTF8()) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_HTTPGET, 1L) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_USERAGENT, userAgent.toRawUTF8()) == CURLE_OK
 #if LIBCURL_VERSION_NUM >= 0x075500
        && curl_easy_setopt (easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK
 #else
        && curl_easy_setopt (easy, CURLOPT_PROTOCOLS, (long) (CURLPROTO_HTTP | CURLPROTO_HTTPS)) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_REDIR_PROTOCOLS, (long) (CURLPROTO_HTTP | CURLPROTO_HTTPS)) == CURLE_OK
 #endif
 #if LIBCURL_VERSION_NUM >= 0x075700
        // Giving up must not wait for a host-name lookup that is still running.
        && curl_easy_setopt (easy, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK
 #endif
        && curl_easy_setopt (easy, CURLOPT_FOLLOWLOCATION, options.maxRedirects > 0 ? 1L : 0L) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_MAXREDIRS, (long) options.maxRedirects) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_CONNECTTIMEOUT_MS, (long) options.connectionTimeoutMs) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_TIMEOUT_MS, (long) options.totalTimeoutMs) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_WRITEFUNCTION, &Transfer::receive) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_WRITEDATA, &t) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_XFERINFOFUNCTION, &Transfer::checkProgress) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_XFERINFODATA, &t) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;

    auto finished = false;
    auto result = CURLE_OK;

    if (configured && curl_multi_add_handle (t.multi, easy) == CURLM_OK)
    {
        for (;;)
        {
            auto running = 0;

            // The loop ends on a multi error, when nothing runs any more, on a cancel, or at the
            // deadline. libcurl's own time-out also ends the transfer and is reported in the done
            // message.
            if (curl_multi_perform (t.multi, &running) != CURLM_OK || running == 0 || t.hasToStop())
                break;

            // A silent server is therefore checked against the deadline at least once per slice.
            curl_multi_poll (t.multi, nullptr, 0, waitSliceMs, nullptr);
        }

        auto messagesLeft = 0;

        // Only the done message for this easy handle supplies the result code; finished stays
        // false when the loop stopped early.
        while (auto* message = curl_multi_info_read (t.multi, &messagesLeft))
        {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
            {
                finished = true;
                result = message->data.result;
            }
        }

        long status = 0;

        // The status is recorded even for an incomplete transfer.
        if (curl_easy_getinfo (easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK)
            reply.statusCode = (int) status;

        curl_multi_remove_handle (t.multi, easy);
    }

    curl_easy_cleanup (easy);

    // The order matters: a cancel outranks an oversized reply, which outranks success. A time-out
    // is recognised by either deadline. Any other error leaves the outcome as it was constructed.
    if (t.cancelled)
        reply.outcome = Outcome::cancelled;
    else if (t.tooLarge)
        reply.outcome = Outcome::tooLarge;
    else if (finished && result == CURLE_OK)
        reply.outcome = Outcome::complete;
    else if (t.hasToStop() || result == CURLE_OPERATION_TIMEDOUT)
        reply.outcome = Outcome::timedOut;

    if (reply.outcome == Outcome::complete)
        reply.body = std::move (t.body);

    return reply;
}

#else
//==============================================================================
namespace
{
bool isRedirection (DWORD status)
{
    // Redirects are followed by hand, because automatic redirects are off; any other status ends
    // the loop as the final reply.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

/** One part of an address, as WinINet splits it. */
juce::String getUrlPart (const wchar_t* text, DWORD length)
{
    // The length limits the text taken, because a part that points into the address is not
    // terminated where it ends.
    return text != nullptr ? juce::String (text, (size_t) length) : juce::String();
}

constexpr DWORD readChunkBytes = 16 * 1024;
} // namespace

// The WinINet handles and the give-up flags are shared between the performing thread, cancel and
// the deadline timer's thread, so every read and change of them goes through lock.
struct HttpGetRequest::Transfer
{
    /** The request's handles, or null once they are closed: a cancel or the deadline closes them
        from another thread, and then nothing may touch them here any more. Closing a handle
        ends the blocking call that uses it. */
    HINTERNET getHandle (HINTERNET Transfer::*handle)
    {
        const juce::ScopedLock sl (lock);
        return this->*handle;
    }

    /** Keeps a new handle, or closes it at once when the request was given up meanwhile. */
    bool adopt (HINTERNET Transfer::*handle, HINTERNET newHandle)
    {
        const juce::ScopedLock sl (lock);

        // A handle that arrives after a give-up is closed here and reported as a failure, so a
        // cancel that comes during a connect leaves no live handle behind.
        if (newHandle != nullptr && (cancelled || timedOut))
        {
            InternetCloseHandle (newHandle);
            newHandle = nullptr;
        }

        this->*handle = newHandle;
        return newHandle != nullptr;
    }

    // Used between redirects and at the end; the session stays open so the next connection can be
    // made on it.
    void closeRequestAndConnection()
    {
        const juce::ScopedLock sl (lock);
        closeLocked (&Transfer::request);
        closeLocked (&Transfer::connection);
    }

    void giveUp (bool atDeadline)
    {
        const juce::ScopedLock sl (lock);
        (atDeadline ? timedOut : cancelled) = true;
        closeLocked (&Transfer::request);
        closeLocked (&Transfer::connection);
        closeLocked (&Transfer::session);
    }

    bool wasCancelled()
    {
        const juce::ScopedLock sl (lock);
        return cancelled;
    }

    bool hasTimedOut()
    {
        const juce::ScopedLock sl (lock);
        return timedOut || getMillisecondsNow() >= deadline;
    }

    static void CALLBACK deadlinePassed (void* context, BOOLEAN)
    {
        // Runs on a timer-queue thread, which is why it goes through giveUp and its lock.
        static_cast<Transfer*> (context)->giveUp (true);
    }

    void closeLocked (HINTERNET Transfer::*handle)
    {
        if (this->*handle != nullptr)
            InternetCloseHandle (this->*handle);

        this->*handle = nullptr;
    }

    juce::CriticalSection lock;
    HINTERNET session = nullptr;
    HINTERNET connection = nullptr;
    HINTERNET request = nullptr;
    bool cancelled = false;
    bool timedOut = false;
    double deadline = 0.0;
};

HttpGetRequest::HttpGetRequest()
    : transfer (std::make_unique<Transfer>())
{
}

HttpGetRequest::~HttpGetRequest()
{
    transfer->giveUp (false);
}

void HttpGetRequest::cancel()
{
    transfer->giveUp (false);
}

HttpGetRequest::Reply HttpGetRequest::perform (const juce::URL& url, const Options& options)
{
    auto& t = *transfer;
    t.deadline = getMillisecondsNow() + options.totalTimeoutMs;

    Reply reply;

    // Used only by the exits taken before the deadline timer exists. A cancel or a passed deadline
    // overrides the given outcome.
    const auto finish = [&t, &reply] (Outcome outcome) {
        reply.outcome = t.wasCancelled() ? Outcome::cancelled : t.hasTimedOut() ? Outcome::timedOut
                                                                                : outcome;

        if (reply.outcome != Outcome::complete)
            reply.body.reset();

        return reply;
    };

    if (! isWebAddress (url))
        return finish (Outcome::failed);

    if (! t.adopt (&Transfer::session, InternetOpenW (L"juce", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0)))
        return finish (Outcome::failed);

    DWORD disableAutodial = 1;
    // Turning autodial off keeps WinINet from starting a dial-up connection by itself.
    InternetSetOptionW (t.getHandle (&Transfer::session), INTERNET_OPTION_DISABLE_AUTODIAL, &disableAutodial, sizeof (disableAutodial));

    // WinINet's own limits, on each handle as it is made: the connection's time-out, and no single
    // wait longer than the whole request may take.
    const auto applyTimeouts = [&options] (HINTERNET handle) {
        DWORD connectMs = (DWORD) options.connectionTimeoutMs, totalMs = (DWORD) options.totalTimeoutMs;
        InternetSetOptionW (handle, INTERNET_OPTION_CONNECT_TIMEOUT, &connectMs, sizeof (connectMs));

        for (DWORD option : { (DWORD) INTERNET_OPTION_SEND_TIMEOUT, (DWORD) INTERNET_OPTION_RECEIVE_TIMEOUT })
            InternetSetOptionW (handle, option, &totalMs, sizeof (totalMs));
    };

    applyTimeouts (t.getHandle (&Transfer::session));

    // The whole request's deadline: the timer closes the handles as a cancel does.
    HANDLE deadlineTimer = nullptr;
    // The timer fires once, after the total time-out (0 when the time-out is negative). If it
    // cannot be created, only the per-handle time-outs and the read loop's checks still limit the
    // request.
    CreateTimerQueueTimer (&deadlineTimer, nullptr, &Transfer::deadlinePassed, &t,
                           (DWORD) juce::jmax (0, options.totalTimeoutMs), 0, WT_EXECUTEONLYONCE);

    // Failures inside return failed; the code after this turns a failed result into cancelled or
    // timedOut when that was the cause.
    const auto result = [&]() -> Outcome {
        auto address = url.toString (true);

        for (int redirects = 0;; ++redirects)
        {
            // Host and path are copied into these fixed buffers; a part too long for them makes
            // cracking fail, and the request with it.
            std::array<wchar_t, 1024> host {};
            std::array<wchar_t, 8192> path {};
            URL_COMPONENTSW parts {};
            parts.dwStructSize = sizeof (parts);
            parts.lpszHostName = host.data();
            parts.dwHostNameLength = (DWORD) host.size();
            parts.lpszUrlPath = path.data();
            parts.dwUrlPathLength = (DWORD) path.size();
            parts.dwExtraInfoLength = 1; // asks for a pointer into the address, not a copy

            const auto wideAddress = address.toWideCharPointer();

            if (! InternetCrackUrlW (wideAddress, 0, 0, &parts)
                || (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS))
                return Outcome::failed;

            // The query arrives as extra info and is appended to the path for the request.
            const auto pathAndQuery = getUrlPart (parts.lpszUrlPath, parts.dwUrlPathLength)
                                    + getUrlPart (parts.lpszExtraInfo, parts.dwExtraInfoLength);

            if (! t.adopt (&Transfer::connection,
                           InternetConnectW (t.getHandle (&Transfer::session), host.data(), parts.nPort,
                                             nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0)))
                return Outcome::failed;

            const wchar_t* acceptTypes[] = { L"*/*", nullptr };
            // With caching and cookies off, each GET stands alone. Turning off automatic redirects
            // leaves them to this loop, which counts them and checks their scheme.
            DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_COOKIES
                        | INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_NO_UI;

            if (parts.nScheme == INTERNET_SCHEME_HTTPS)
                flags |= INTERNET_FLAG_SECURE;

            if (! t.adopt (&Transfer::request,
                           HttpOpenRequestW (t.getHandle (&Transfer::connection), L"GET", pathAndQuery.toWideCharPointer(),
                                             nullptr, nullptr, acceptTypes, flags, 0)))
                return Outcome::failed;

            applyTimeouts (t.getHandle (&Transfer::request));

            // Blocks until the response's headers are in (or the handles are closed).
            if (! HttpSendRequestW (t.getHandle (&Transfer::request), nullptr, 0, nullptr, 0))
                return Outcome::failed;

            DWORD status = 0, size = sizeof (status);

            if (! HttpQueryInfoW (t.getHandle (&Transfer::request), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER,
                                  &status, &size, nullptr))
                return Outcome::failed;

            reply.statusCode = (int) status;

            if (! isRedirection (status))
                break;

            // Example: with maxRedirects 2, passes 0 and 1 may follow a redirect; a redirect on
            // pass 2 fails the request.
            if (redirects >= options.maxRedirects)
                return Outcome::failed;

            std::array<wchar_t, 8192> location {};
            DWORD locationBytes = (DWORD) (location.size() * sizeof (wchar_t));

            if (! HttpQueryInfoW (t.getHandle (&Transfer::request), HTTP_QUERY_LOCATION, location.data(), &locationBytes, nullptr))
                return Outcome::failed;

            // The new address may be given whole, from the server's root, or next to the current one.
            const auto target = juce::String (location.data());
            const juce::URL current (address);

            // Example: if the current path is /a/b, then "/c" becomes /c on the same server, a
            // target with a colon is taken as a whole address, and "d" becomes /a/d.
            if (target.startsWithChar ('/'))
                address = current.withNewSubPath (target.substring (1)).toString (true);
            else if (target.containsChar (':'))
                address = target;
            else
                address = current.getParentURL().getChildURL (target).toString (true);

            if (! isWebAddress (juce::URL (address)))
                return Outcome::failed;

            t.closeRequestAndConnection();
        }

        // The announced length, when there is one: a reply cut short is not the server's answer.
        DWORD announcedLength = 0, size = sizeof (announcedLength);
        // Without a Content-Length header, as with a chunked reply, the body's length is not
        // checked.
        const auto hasLength = HttpQueryInfoW (t.getHandle (&Transfer::request), HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER,
                                               &announcedLength, &size, nullptr);

        std::vector<char> buffer (readChunkBytes);

        for (;;)
        {
            // Checked before each wait, so a trickling reply stops at the deadline even if the
            // timer did not fire.
            if (t.hasTimedOut() || t.wasCancelled())
                return Outcome::failed;

            // Waits for the next bytes (not for a full buffer), so a slow reply is read as it comes.
            DWORD available = 0;

            if (! InternetQueryDataAvailable (t.getHandle (&Transfer::request), &available, 0, 0))
                return Outcome::failed;

            if (available == 0)
                break;

            DWORD numRead = 0;

            if (! InternetReadFile (t.getHandle (&Transfer::request), buffer.data(), juce::jmin (available, readChunkBytes), &numRead))
                return Outcome::failed;

            if (numRead == 0)
                break;

            // Example: with a limit of 1,048,576, 1,040,000 bytes held and 16,384 bytes read, the
            // total of 1,056,384 makes the reply too large.
            if (reply.body.getSize() + numRead > options.maxReplyBytes)
                return Outcome::tooLarge;

            reply.body.append (buffer.data(), numRead);
        }

        // A body whose length differs from the announced one fails, so a reply cut off partway is
        // not taken as complete.
        if (hasLength && reply.body.getSize() != (size_t) announcedLength)
            return Outcome::failed;

        return Outcome::complete;
    }();

    // The timer is deleted before the flags are read, so a callback already under way has finished
    // setting them.
    if (deadlineTimer != nullptr)
        DeleteTimerQueueTimer (nullptr, deadlineTimer, INVALID_HANDLE_VALUE); // waits for a running callback

    // A cancel outranks the request's own result, even a complete one.
    const auto outcome = t.wasCancelled() ? Outcome::cancelled : result;
    t.closeRequestAndConnection();
    {
        const juce::ScopedLock sl (t.lock);
        t.closeLocked (&Transfer::session);
    }

    // Only a failure becomes timedOut when the deadline has passed; a complete or oversized result
    // stands.
    reply.outcome = outcome == Outcome::failed && t.hasTimedOut() ? Outcome::timedOut : outcome;

    if (reply.outcome != Outcome::complete)
        reply.body.reset();

    return reply;
}
#endif

} // namespace vl::pluginCore::platform
