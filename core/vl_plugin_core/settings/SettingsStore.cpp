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
} // namespace

// No save delay: the file is written only as the last share goes.
SettingsStore::SettingsStore()
    : StrictPropertiesFile ({ getSettingsFile(), largestSettingsFileSize, -1, { settingsId.toString() } })
{
    // A sound file whose settings text is not a settings tree is not ours either.
    const auto text = getValue (settingsId.toString());

    if (auto xml = parseStoredXml (text); xml != nullptr && xml->getTagName() == settingsId.toString())
        settingsTree = treeFromStoredXml (*xml);
    else if (text.isNotEmpty())
        setFileAsideAsDamaged();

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

    // A tree grown past what the file keeps of an element (as many properties as an element may
    // hold and one more, or longer than the longest kept) would leave every setting out of the
    // file: it keeps the settings it holds instead.
    if (! isStorable (text))
    {
        DBG ("Settings that would not read back were not saved");
        return;
    }

    // The properties only mark themselves for saving when the text differs from the stored one.
    setValue (settingsId.toString(), text);
    saveIfNeeded();
}

} // namespace vl::pluginCore
