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
    juce::Thread::addListener (&connectCanceller);
}

UpdateChecker::~UpdateChecker()
{
    stopThread (stopTimeoutMs);
    juce::Thread::removeListener (&connectCanceller);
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

    if (! connect (stream))
        return false;

    // An error page (a proxy's, say) is not the server's answer; only a success status counts.
    const auto status = stream.getStatusCode();

    if (status < 200 || status >= 300)
        return false;

    return readReply (stream, replyText);
}

bool UpdateChecker::connect (juce::WebInputStream& stream)
{
    {
        const juce::ScopedLock sl (connectCanceller.lock);

        if (threadShouldExit())
            return false;

        connectCanceller.connectingStream = &stream;
    }

    const auto connected = stream.connect (nullptr);

    // From here on only this thread touches the stream: the framework's stream reads its
    // connection handle without a lock once connected, so a cancel from another thread would race.
    {
        const juce::ScopedLock sl (connectCanceller.lock);
        connectCanceller.connectingStream = nullptr;
    }

    return connected && ! threadShouldExit();
}

bool UpdateChecker::readReply (juce::WebInputStream& stream, juce::String& replyText)
{
    // A read returns only when it is full or the reply has ended, so reads start small: a stop or
    // the deadline is then seen soon even when a server trickles. While reads fill at once, they
    // grow, so that a large reply is not copied around in tiny pieces.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + replyTimeoutMs;
    juce::HeapBlock<char> buffer (maxReadChunkBytes);
    auto chunkBytes = minReadChunkBytes;
    juce::MemoryBlock body;

    for (;;)
    {
        const auto readStart = juce::Time::getMillisecondCounterHiRes();

        if (threadShouldExit() || readStart > deadline)
            return false;

        const auto numRead = stream.read (buffer.get(), chunkBytes);

        if (numRead <= 0)
            break;

        body.append (buffer.get(), (size_t) numRead);

        if (body.getSize() > maxReplyBytes)
            return false;

        if (numRead == chunkBytes && juce::Time::getMillisecondCounterHiRes() - readStart < quickReadMs)
            chunkBytes = juce::jmin (chunkBytes * 2, maxReadChunkBytes);
    }

    // A reply cut short (the connection dropped before the announced length) is not the answer.
    if (stream.isError())
        return false;

    replyText = juce::String::createStringFromData (body.getData(), (int) body.getSize());
    return true;
}

void UpdateChecker::ConnectCanceller::exitSignalSent()
{
    const juce::ScopedLock sl (lock);

    // While the stream connects, the framework checks its handle under its own lock at every
    // step, so cancelling from the stopping thread is safe here and ends the wait at once.
    if (connectingStream != nullptr)
        connectingStream->cancel();
}
} // namespace vl::pluginCore
