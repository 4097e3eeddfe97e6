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
// file of a great many would take quadratic time to read. The owner's own keys come on top, and
// no more values than that in all, however often a file repeats an own key.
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
    is not exactly that: every child a VALUE with a name and a value we keep, no more of them than
    a file of ours holds. Tags only in the letter case the framework writes (its reader ignores
    case but asserts that they match). */
std::optional<juce::StringPairArray> readValues (const juce::XmlElement& document, const juce::StringArray& ownKeys)
{
    if (document.getTagName() != fileTag)
        return std::nullopt;

    juce::StringPairArray values (false);
    int numValues = 0, numOthers = 0;

    for (auto* value : document.getChildIterator())
    {
        // A text element's tag is empty.
        if (value->getTagName() != valueTag || ++numValues > mostValues + ownKeys.size())
            return std::nullopt;

        const auto name = value->getStringAttribute (nameAttribute);
        const auto text = readValue (*value);

        if (name.isEmpty() || ! text || (! ownKeys.contains (name) && ++numOthers > mostValues))
            return std::nullopt;

        values.set (name, *text);
    }

    return values;
}

/** The values of a file's bytes, or nothing when they are not a sound file of ours. */
std::optional<juce::StringPairArray> readSoundBytes (const juce::MemoryBlock& bytes, const StrictPropertiesFile::Options& options)
{
    if (bytes.getSize() > options.largestFileSize)
        return std::nullopt;

    const auto document = parseStoredXml (bytes.getData(), bytes.getSize());
    return document != nullptr ? readValues (*document, options.ownKeys) : std::nullopt;
}

std::optional<juce::StringPairArray> readSoundFile (const StrictPropertiesFile::Options& options)
{
    juce::MemoryBlock bytes;

    if (platform::readRegularFile (options.file, options.largestFileSize, bytes).failed())
        return std::nullopt;

    return readSoundBytes (bytes, options);
}

/** The text as the file gives it back. The framework writes a character that Unicode does not
    have (a surrogate or a number beyond it, which a string of bytes that are not UTF-8 holds, as
    a file name on Linux may) as a reference, which reads as the replacement character. */
juce::String asReadBack (const juce::String& text)
{
    const auto isUnicode = [] (juce::juce_wchar c) { return c <= 0x10ffff && (c < 0xd800 || c > 0xdfff); };

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        if (isUnicode (p.getAndAdvance()))
            continue;

        std::vector<juce::juce_wchar> characters;
        characters.reserve ((size_t) text.length() + 1);

        for (auto q = text.getCharPointer(); ! q.isEmpty();)
        {
            const auto c = q.getAndAdvance();
            characters.push_back (isUnicode (c) ? c : (juce::juce_wchar) 0xfffd);
        }

        characters.push_back (0);
        return juce::String (juce::CharPointer_UTF32 (characters.data()));
    }

    return text;
}

/** A value as a save writes it: the text it reads back as and, for a stored element, the element. */
struct StoredForm
{
    juce::String text;
    std::unique_ptr<juce::XmlElement> element;
};

/** The form a save writes the value in; nothing for a value that could not be read back. */
std::optional<StoredForm> storedFormOf (const juce::String& value)
{
    auto text = asReadBack (value);

    if (isPlainText (text))
        return StoredForm { std::move (text), nullptr };

    auto element = parseStoredXml (text);
    auto kept = element != nullptr ? keptText (*element) : std::nullopt;

    if (! kept)
        return std::nullopt;

    return StoredForm { std::move (*kept), std::move (element) };
}

/** A value as a save writes it, under its key. */
struct WrittenValue
{
    juce::String key, text;
    std::unique_ptr<juce::XmlElement> element;
};

/** The values as a save writes them, in their order, leaving out those that could not be read
    back. */
std::vector<WrittenValue> valuesToWrite (const juce::StringPairArray& properties)
{
    const auto& keys = properties.getAllKeys();
    const auto& values = properties.getAllValues();

    std::vector<WrittenValue> written;
    written.reserve ((size_t) keys.size());

    for (int i = 0; i < keys.size(); ++i)
    {
        auto key = asReadBack (keys[i]);

        if (key.isEmpty())
            continue;

        if (auto form = storedFormOf (values[i]))
            written.push_back ({ std::move (key), std::move (form->text), std::move (form->element) });
    }

    return written;
}

/** The file of the values in the framework's format, with each stored element as an element (the
    elements are handed over to it) or as XML text in the value attribute. */
juce::MemoryBlock fileOf (std::vector<WrittenValue>& values, bool elementsAsText)
{
    juce::XmlElement document (fileTag);
    size_t textSize = 0;

    // Prepending from the last value keeps building the document linear in its size.
    for (auto written = values.rbegin(); written != values.rend(); ++written)
    {
        auto value = std::make_unique<juce::XmlElement> (valueTag);
        value->setAttribute (nameAttribute, written->key);
        textSize += written->key.getNumBytesAsUTF8() + written->text.getNumBytesAsUTF8();

        if (written->element != nullptr && ! elementsAsText)
            value->addChildElement (written->element.release());
        else
            value->setAttribute (valueAttribute, written->text);

        document.prependChildElement (value.release());
    }

    juce::MemoryBlock bytes;

    {
        // The writer writes a character at a time: room for about all of it at once, rather than
        // a block that grows in steps of a mebibyte, each copying all before it.
        juce::MemoryOutputStream out (bytes, false);
        out.preallocate (textSize + textSize / 8 + 64 * (values.size() + 1));
        document.writeTo (out, juce::XmlElement::TextFormat());
    }

    return bytes;
}

/** Replaces the file with the bytes through a temporary file beside it, as the framework's writer
    does, so that the file is whole at every moment. (File::replaceWithData would put a temporary
    file cut short by a full disk in its place: it does not look whether the write succeeded.) */
bool replaceFile (const juce::File& file, const juce::MemoryBlock& bytes)
{
    juce::TemporaryFile temporary (file);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return false;

        out.write (bytes.getData(), bytes.getSize());
        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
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

    if (auto values = readSoundFile (options))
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

bool StrictPropertiesFile::isStorable (const juce::String& value)
{
    return storedFormOf (value).has_value();
}

bool StrictPropertiesFile::needsToBeSaved() const
{
    const juce::ScopedLock scopedLock (getLock());
    return needsWriting;
}

bool StrictPropertiesFile::saveIfNeeded()
{
    const juce::ScopedLock scopedLock (getLock());

    // Values refused once are refused again until they change.
    if (saveRefused)
        return false;

    return ! needsWriting || save();
}

bool StrictPropertiesFile::save()
{
    const juce::ScopedLock scopedLock (getLock());
    stopTimer();

    if (! mayWrite || options.file == juce::File() || options.file.isDirectory()
        || ! options.file.getParentDirectory().createDirectory())
        return false;

    auto written = valuesToWrite (getAllProperties());
    juce::StringPairArray expected (false);

    for (const auto& value : written)
        expected.set (value.key, value.text);

    // Read as the constructor reads the file. The stored elements count towards the document's
    // limits, which a file read within them passes once the owner adds elements of its own; as
    // text, each element is read on its own.
    for (const auto elementsAsText : { false, true })
    {
        const auto bytes = fileOf (written, elementsAsText);

        if (readSoundBytes (bytes, options) != expected)
            continue;

        if (! replaceFile (options.file, bytes))
            return false;

        needsWriting = false;
        return true;
    }

    // The file as it was still reads back with every value it held.
    saveRefused = true;
    DBG ("Settings that would not read back were not saved: " << options.file.getFullPathName());
    return false;
}

void StrictPropertiesFile::propertyChanged()
{
    const juce::ScopedLock scopedLock (getLock());
    needsWriting = true;
    saveRefused = false;

    // Counted from the first change not yet saved: a timer started again at every change would
    // put the save off for as long as the changes go on, a knob turned for a minute say.
    if (options.millisecondsBeforeSaving > 0)
    {
        if (! isTimerRunning())
            startTimer (options.millisecondsBeforeSaving);
    }
    else if (options.millisecondsBeforeSaving == 0)
        saveIfNeeded();
}

void StrictPropertiesFile::timerCallback()
{
    saveIfNeeded();
}

} // namespace vl::pluginCore
