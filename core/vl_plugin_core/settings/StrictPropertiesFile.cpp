namespace vl::pluginCore
{

namespace
{
// The framework's names in its properties format.
constexpr const char* fileTag = "PROPERTIES";
constexpr const char* valueTag = "VALUE";
constexpr const char* nameAttribute = "name";
constexpr const char* valueAttribute = "val";

// The files we keep hold a handful of values. Adding a value looks through those before it, so a
// file of a great many would take quadratic time to read.
constexpr int mostValues = 1024;

// The longest text of a stored element that we keep (see keptText).
constexpr int largestElementText = 64 * 1024;

constexpr int mostDamagedFilesKept = 100;

// A damaged file keeps its name with this added, then "-2", "-3" and so on where that is taken.
constexpr const char* damagedFileSuffix = ".damaged";

/** True for text that no XML parser can read as a document, which may therefore be kept as a
    plain value: empty, or starting with a visible ASCII character other than '<' (a document
    starts with '<', perhaps after a byte-order mark and whitespace). Numbers, paths and base64
    are such text. */
bool isPlainText (const juce::String& text)
{
    const auto first = text[0];
    return first == 0 || (first > ' ' && first < 0x7f && first != '<');
}

/** True when the element or any element below it has text among its children. */
bool holdsText (const juce::XmlElement& root)
{
    std::vector<const juce::XmlElement*> pending { &root };

    while (! pending.empty())
    {
        const auto* element = pending.back();
        pending.pop_back();

        for (auto* child : element->getChildIterator())
        {
            if (child->isTextElement())
                return true;

            pending.push_back (child);
        }
    }

    return false;
}

/** The text we keep for a stored element, as the framework's properties file keeps one: on one
    line, without a header; nothing for an element we do not keep.

    The framework's one-line writer passes a null line break on for an element that follows text
    (when it has children or a long list of attributes): only an element that holds no text may
    reach it. The framework's parser, which reads the text again whenever an owner asks for the
    value as XML (getXmlValue), takes a time that grows with the square of the references in an
    attribute: 64K of them take seconds. Elements of ours take a few hundred bytes. */
std::optional<juce::String> keptText (const juce::XmlElement& element)
{
    if (element.isTextElement() || holdsText (element))
        return std::nullopt;

    auto text = element.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());

    if (text.getNumBytesAsUTF8() > largestElementText)
        return std::nullopt;

    return text;
}

/** The element a value's text holds, read strictly, or null when it holds none that we keep. */
std::unique_ptr<juce::XmlElement> storedElement (const juce::String& text)
{
    auto element = parseStoredXml (text);
    return element != nullptr && keptText (*element) ? std::move (element) : nullptr;
}

/** The value a VALUE element holds: one element, or in its "val" attribute plain text or the XML
    text of an element; nothing when it holds none that we keep. */
std::optional<juce::String> readValue (const juce::XmlElement& value)
{
    if (const auto* stored = value.getFirstChildElement())
        return stored->getNextElement() == nullptr ? keptText (*stored) : std::nullopt;

    auto text = value.getStringAttribute (valueAttribute);

    if (isPlainText (text))
        return text;

    const auto element = parseStoredXml (text);
    return element != nullptr ? keptText (*element) : std::nullopt;
}

/** The values of a document in the framework's properties format, or nothing when the document
    is not exactly that: every child a VALUE with a name and a value we keep. Tags only in the
    letter case the framework writes (its reader ignores case but asserts that they match). */
std::optional<juce::StringPairArray> readValues (const juce::XmlElement& document)
{
    if (document.getTagName() != fileTag)
        return std::nullopt;

    juce::StringPairArray values (false);
    int numValues = 0;

    for (auto* value : document.getChildIterator())
    {
        // A text element's tag is empty.
        if (value->getTagName() != valueTag || ++numValues > mostValues)
            return std::nullopt;

        const auto name = value->getStringAttribute (nameAttribute);
        const auto text = readValue (*value);

        if (name.isEmpty() || ! text)
            return std::nullopt;

        values.set (name, *text);
    }

    return values;
}

std::optional<juce::StringPairArray> readSoundFile (const juce::File& file, size_t largestFileSize)
{
    juce::MemoryBlock bytes;

    if (platform::readRegularFile (file, largestFileSize, bytes).failed())
        return std::nullopt;

    const auto document = parseStoredXml (bytes.getData(), bytes.getSize());
    return document != nullptr ? readValues (*document) : std::nullopt;
}

/** Moves the damaged file to the first free name beside it; false when no name could be used. */
bool setAside (const juce::File& file)
{
    for (int i = 1; i <= mostDamagedFilesKept; ++i)
    {
        auto name = file.getFileName() + damagedFileSuffix;

        if (i > 1)
            name << "-" << i;

        if (platform::moveWithoutReplacing (file, file.getSiblingFile (name)).wasOk())
            return true;

        // Another process may have set it aside first.
        if (! file.exists())
            return true;
    }

    return false;
}
} // namespace

StrictPropertiesFile::StrictPropertiesFile (const Options& o)
    : juce::PropertySet (false), options (o)
{
    readFile();
}

StrictPropertiesFile::~StrictPropertiesFile()
{
    saveIfNeeded();
}

void StrictPropertiesFile::readFile()
{
    if (options.file == juce::File() || ! options.file.exists())
        return;

    if (auto values = readSoundFile (options.file, options.largestFileSize))
        getAllProperties() = std::move (*values);
    else
        setFileAsideAsDamaged();
}

void StrictPropertiesFile::setFileAsideAsDamaged()
{
    const juce::ScopedLock scopedLock (getLock());
    getAllProperties().clear();
    needsWriting = false;

    if (setAside (options.file))
        return;

    // A damaged file that cannot be moved stays as it is: this object read nothing from it and
    // never writes over it, so that it keeps what it holds.
    DBG ("A damaged settings file could not be set aside: " << options.file.getFullPathName());
    mayWrite = false;
}

bool StrictPropertiesFile::needsToBeSaved() const
{
    const juce::ScopedLock scopedLock (getLock());
    return needsWriting;
}

bool StrictPropertiesFile::saveIfNeeded()
{
    const juce::ScopedLock scopedLock (getLock());
    return ! needsWriting || save();
}

bool StrictPropertiesFile::save()
{
    const juce::ScopedLock scopedLock (getLock());
    stopTimer();

    if (! mayWrite || options.file == juce::File() || options.file.isDirectory()
        || ! options.file.getParentDirectory().createDirectory())
        return false;

    juce::XmlElement document (fileTag);
    const auto& keys = getAllProperties().getAllKeys();
    const auto& values = getAllProperties().getAllValues();

    // Prepending from the last value keeps building the document linear in its size.
    for (int i = keys.size(); --i >= 0;)
    {
        auto value = std::make_unique<juce::XmlElement> (valueTag);
        value->setAttribute (nameAttribute, keys[i]);

        if (isPlainText (values[i]))
            value->setAttribute (valueAttribute, values[i]);
        else if (auto stored = storedElement (values[i]))
            value->addChildElement (stored.release());
        else
            continue;

        document.prependChildElement (value.release());
    }

    if (! document.writeTo (options.file))
        return false;

    needsWriting = false;
    return true;
}

void StrictPropertiesFile::propertyChanged()
{
    const juce::ScopedLock scopedLock (getLock());
    needsWriting = true;

    if (options.millisecondsBeforeSaving > 0)
        startTimer (options.millisecondsBeforeSaving);
    else if (options.millisecondsBeforeSaving == 0)
        saveIfNeeded();
}

void StrictPropertiesFile::timerCallback()
{
    saveIfNeeded();
}

} // namespace vl::pluginCore
