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

    // Only the two keys read are looked for, in one pass: a table of every key of the reply, which
    // the server chooses, searches itself for each one, and a reply of many keys would take
    // minutes. The last of a repeated key counts, letter case ignored.
    juce::String releaseDate ("0"), version ("0.0.0");

    for (const auto& token : tokens)
    {
        const auto key = token.upToFirstOccurrenceOf (":", false, false);

        if (key.equalsIgnoreCase ("winReleaseDate"))
            releaseDate = token.fromFirstOccurrenceOf (":", false, false);
        else if (key.equalsIgnoreCase ("winVersion"))
            version = token.fromFirstOccurrenceOf (":", false, false);
    }

    VersionReply result;
    result.releaseDate = parseLeadingInt64 (releaseDate);
    result.latestVersion = parseVersion (version);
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
    platform::HttpGetRequest request;

    {
        const juce::ScopedLock sl (requestCanceller.lock);

        if (threadShouldExit())
            return false;

        requestCanceller.runningRequest = &request;
    }

    platform::HttpGetRequest::Options options;
    options.connectionTimeoutMs = connectionTimeoutMs;
    options.totalTimeoutMs = requestTimeoutMs;
    options.maxRedirects = maxRedirects;
    options.maxReplyBytes = maxReplyBytes;

    // Only the web: a base address of another scheme (a local file, say) is not an update server.
    const auto reply = request.perform (baseUrl.getChildURL (resourceName), options);

    {
        const juce::ScopedLock sl (requestCanceller.lock);
        requestCanceller.runningRequest = nullptr;
    }

    // An error page (a proxy's, say) is not the server's answer; only a success status counts.
    if (threadShouldExit() || reply.outcome != platform::HttpGetRequest::Outcome::complete
        || reply.statusCode < 200 || reply.statusCode >= 300)
        return false;

    replyText = juce::String::createStringFromData (reply.body.getData(), (int) reply.body.getSize());
    return true;
}

void UpdateChecker::RequestCanceller::exitSignalSent()
{
    const juce::ScopedLock sl (lock);

    if (runningRequest != nullptr)
        runningRequest->cancel();
}
} // namespace vl::pluginCore
