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

SettingsStore::SettingsStore()
    : juce::PropertiesFile (getSettingsFile(), getFileOptions())
{
    if (auto xml = parseStoredXml (getValue (settingsId.toString())))
        settingsTree = treeFromStoredXml (*xml);

    // A document that parses but does not describe a tree gives an invalid one; keep a usable tree.
    if (! settingsTree.isValid())
        settingsTree = juce::ValueTree (settingsId);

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
