namespace vl::pluginCore
{
UpdateChecker::UpdateChecker (PluginProcessor& processor)
    : UpdateChecker (processor.getVersionString())
{
}

UpdateChecker::UpdateChecker (const juce::String& currentVersionText)
    : juce::Thread (threadName),
      currentVersion (parseVersion (currentVersionText))
{
    juce::Thread::addListener (&requestCanceller);
}

UpdateChecker::~UpdateChecker()
{
    stopThread (stopTimeoutMs);
    juce::Thread::removeListener (&requestCanceller);
    cancelPendingUpdate();
}

void UpdateChecker::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.add (listener); // the list itself refuses duplicates
}

void UpdateChecker::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void UpdateChecker::run()
{
    if (changeLogMode)
    {
        fetchChangeLog();
    }
    else
    {
        // A short grace period, so that an editor opened and closed at once never goes online.
        for (int step = 0; step < startWaitSteps; ++step)
        {
            if (threadShouldExit())
                return;

            wait (startWaitStepMs);
        }

        fetchLatestVersion();
        newVersionAvailable = currentVersion.isOlderThan (latestVersion);
    }

    if (threadShouldExit())
        return;

    triggerAsyncUpdate();
}

void UpdateChecker::handleAsyncUpdate()
{
    if (changeLogMode)
    {
        changeLogMode = false;
        listeners.call ([this] (Listener& l) { l.changeLogReceived (*this, changeLog); });
    }
    else
    {
        listeners.call ([this] (Listener& l) { l.versionCheckFinished (*this, newVersionAvailable, releaseDate); });
    }
}

UpdateChecker::VersionReply UpdateChecker::parseVersionReply (const juce::String& reply)
{
    juce::StringArray tokens;
    tokens.addTokens (reply, ";", "\"");

    juce::StringPairArray values (true);

    for (const auto& token : tokens)
        values.set (token.upToFirstOccurrenceOf (":", false, false),
                    token.fromFirstOccurrenceOf (":", false, false));

    VersionReply result;
    result.releaseDate = parseLeadingInt64 (values.getValue ("winReleaseDate", "0"));
    result.latestVersion = parseVersion (values.getValue ("winVersion", "0.0.0"));
    return result;
}

juce::String UpdateChecker::cleanChangeLog (const juce::String& reply)
{
    return reply.containsIgnoreCase (changeLogNotAvailableText) ? juce::String() : reply;
}

void UpdateChecker::fetchLatestVersion()
{
    juce::String reply;

    if (fetchResource (latestVersionResource, reply))
    {
        const auto parsed = parseVersionReply (reply);
        latestVersion = parsed.latestVersion;
        releaseDate = parsed.releaseDate;
    }
}

void UpdateChecker::fetchChangeLog()
{
    juce::String reply;

    if (fetchResource (changeLogResource, reply))
        changeLog = cleanChangeLog (reply);
}

bool UpdateChecker::fetchResource (const juce::String& resourceName, juce::String& replyText)
{
    if (threadShouldExit())
        return false;

    // Only the web: a base address of another scheme (a local file, say) is not an update server.
    const auto scheme = baseUrl.getScheme();

    if (! (scheme.equalsIgnoreCase ("http") || scheme.equalsIgnoreCase ("https")))
        return false;

    juce::WebInputStream stream (baseUrl.getChildURL (resourceName), false);
    stream.withConnectionTimeout (connectionTimeoutMs);
    stream.withNumRedirectsToFollow (maxRedirects);

    {
        const juce::ScopedLock sl (requestCanceller.lock);

        if (threadShouldExit())
            return false;

        requestCanceller.activeStream = &stream;
    }

    bool gotReply = false;

    // An error page (a proxy's, say) is not the server's answer; only a success status counts.
    if (stream.connect (nullptr) && ! threadShouldExit())
    {
        const auto status = stream.getStatusCode();

        if (status >= 200 && status < 300)
        {
            juce::MemoryBlock body;
            char buffer[8192];

            while (! threadShouldExit() && body.getSize() <= maxReplyBytes)
            {
                const auto numRead = stream.read (buffer, (int) sizeof (buffer));

                if (numRead <= 0)
                    break;

                body.append (buffer, (size_t) numRead);
            }

            gotReply = ! threadShouldExit() && body.getSize() <= maxReplyBytes;

            if (gotReply)
                replyText = juce::String::createStringFromData (body.getData(), (int) body.getSize());
        }
    }

    {
        const juce::ScopedLock sl (requestCanceller.lock);
        requestCanceller.activeStream = nullptr;
    }

    return gotReply;
}

void UpdateChecker::RequestCanceller::exitSignalSent()
{
    const juce::ScopedLock sl (lock);

    if (activeStream != nullptr)
        activeStream->cancel();
}
} // namespace vl::pluginCore
