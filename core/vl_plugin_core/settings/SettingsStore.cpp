namespace vl::pluginCore
{

const juce::Identifier SettingsStore::settingsId ("settings");
const juce::Identifier SettingsStore::checkForUpdatesId ("checkForUpdates");
const juce::Identifier SettingsStore::lastVersionCheckId ("lastVersionCheck");
const juce::Identifier SettingsStore::lastChangeLogTimeId ("lastChangeLogTime");

juce::PropertiesFile::Options SettingsStore::getFileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = identity::pluginName;
    options.folderName = juce::String (identity::companyName) + juce::File::getSeparatorString() + identity::pluginName;
    options.filenameSuffix = "settings";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 10;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::File SettingsStore::getSettingsFile()
{
    const auto options = getFileOptions();
    return platform::getUserApplicationDataFolder()
        .getChildFile (options.folderName)
        .getChildFile (options.applicationName + "." + options.filenameSuffix);
}

namespace
{
// A settings file holds a few short values; anything larger is not one of ours.
constexpr size_t largestSettingsFileSize = 1 << 20;
constexpr int mostDamagedFilesKept = 100;

// A damaged file keeps its name with this added, then "-2", "-3" and so on where that is taken.
constexpr const char* damagedFileSuffix = ".damaged";

/** True when any element below the root has text among its children. */
bool containsText (const juce::XmlElement& root)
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

/** True when the file is a regular file that reads as a properties file in XML whose stored
    settings text, if any, reads as sound XML too: what the framework's properties file and the
    store can read without harm. */
bool isSoundSettingsFile (const juce::File& file, const juce::Identifier& settingsId)
{
    juce::MemoryBlock bytes;

    if (platform::readRegularFile (file, largestSettingsFileSize, bytes).failed())
        return false;

    const auto xml = parseStoredXml (bytes.getData(), bytes.getSize());

    // Tag names only in the letter case the framework writes: its properties file compares them
    // ignoring case but asserts that they match exactly.
    if (xml == nullptr || xml->getTagName() != "PROPERTIES")
        return false;

    // Read the stored value the way the properties file does.
    for (auto* value : xml->getChildIterator())
    {
        if (! value->getTagName().equalsIgnoreCase ("VALUE"))
            continue;

        if (value->getTagName() != "VALUE")
            return false;

        const auto* first = value->getFirstChildElement();

        // The properties file writes a stored element out on one line, and the framework's
        // one-line writer dereferences a null line break for an element that follows text and
        // has children of its own. The product stores no text there, so refuse any.
        if (first != nullptr && ! first->isTextElement() && containsText (*first))
            return false;

        if (value->getStringAttribute ("name") != settingsId.toString())
            continue;

        const auto text = first != nullptr ? first->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                           : value->getStringAttribute ("val");

        if (text.isEmpty())
            continue;

        const auto settings = parseStoredXml (text);

        if (settings == nullptr || settings->getTagName() != settingsId.toString())
            return false;
    }

    return true;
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

SettingsStore::FileToRead SettingsStore::checkSettingsFile()
{
    const auto file = getSettingsFile();
    auto options = getFileOptions();

    if (! file.exists() || isSoundSettingsFile (file, settingsId) || setAside (file))
        return { file, options };

    // A damaged file that cannot be moved stays as it is: read nothing from it and never write
    // over it, so that this lifetime runs on defaults and the file keeps what it holds.
    DBG ("The settings file is damaged and could not be set aside: " << file.getFullPathName());
    options.doNotSave = true;
    return { juce::File(), options };
}

SettingsStore::SettingsStore() : SettingsStore (checkSettingsFile()) {}

SettingsStore::SettingsStore (const FileToRead& toRead)
    : juce::PropertiesFile (toRead.file, toRead.options)
{
    if (auto xml = parseStoredXml (getValue (settingsId.toString())); xml != nullptr && xml->getTagName() == settingsId.toString())
        settingsTree = treeFromStoredXml (*xml);

    treeAsRead = settingsTree.createCopy();
}

SettingsStore::~SettingsStore()
{
    // The file keeps the tree in a normalised single-line form, so its text never equals the text
    // written here; comparing trees instead keeps a lifetime without changes from rewriting it.
    if (settingsTree.isEquivalentTo (treeAsRead))
        return;

    juce::String text;

    if (auto xml = settingsTree.createXml())
        text = xml->toString (juce::XmlElement::TextFormat());

    // The properties file only marks itself for writing when the text differs from the stored one.
    setValue (settingsId.toString(), text);

    const juce::ScopedLock fileLock (getLock());

    if (needsToBeSaved())
        save();
}

} // namespace vl::pluginCore
