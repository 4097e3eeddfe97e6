/*
 * Runs stored test inputs through the plug-in's readers: the host state through
 * setStateInformation, a preset file through PresetsManager, the settings store's file, and the
 * Standalone's settings file. Every path first calls expand, which turns an input that starts with
 * a repeat directive into many numbered copies of one marked part. The two settings paths write
 * the bytes where the store looks, open the store, let it save, and reopen it. They report whether
 * what was read came back alike, then delete the files they wrote.
 */
#include "StoredDataPaths.h"

#include <cstring>
#include <string>
#include <string_view>

namespace novu::test
{
namespace
{
// The expansion's directive and the marks of its part, as StoredDataPaths::expand describes them.
constexpr std::string_view repeatDirective = "#repeat ";
constexpr std::string_view partStart = "#{";
constexpr std::string_view partEnd = "#}";
constexpr std::string_view copyNumber = "#i";

// A million ids in a host state's locks, with room to spare; and the largest file any reader
// takes (the Standalone's settings, 8 MiB), with room for inputs past it.
constexpr size_t mostCopies = 1 << 22;
// mostCopies is 4,194,304 and largestExpansion 9,437,184 bytes; an expansion past the latter
// leaves the input as it is.
constexpr size_t largestExpansion = 9 << 20;

/** The part with every "#i" replaced by the copy's number, appended to `out`. */
void appendCopy (std::string& out, std::string_view part, size_t number)
{
    const auto numberText = std::to_string (number);

    // Each pass copies the text up to the next mark, writes the number, and drops the mark;
    // "id#i-#i" with number 7 gives "id7-7".
    for (auto mark = part.find (copyNumber); mark != std::string_view::npos; mark = part.find (copyNumber))
    {
        out.append (part.substr (0, mark));
        out.append (numberText);
        part.remove_prefix (mark + copyNumber.size());
    }

    out.append (part);
}

/** The number of copies the directive's line asks for, or 0 when it is not a number of them. */
size_t copiesAskedFor (std::string_view line)
{
    // At most seven digits, so the count cannot overflow; anything above mostCopies is refused
    // below, and "0" also gives 0.
    if (line.empty() || line.size() > 7)
        return 0;

    size_t copies = 0;

    for (const auto digit : line)
    {
        if (digit < '0' || digit > '9')
            return 0;

        copies = copies * 10 + (size_t) (digit - '0');
    }

    return copies <= mostCopies ? copies : 0;
}

juce::MemoryBlock bytesOfFile (const juce::File& file)
{
    juce::MemoryBlock bytes; // loadFileAsData appends: a fresh block for every file
    file.loadFileAsData (bytes);
    return bytes;
}

/** The framework's comparison hands memcmp the null data of an empty block. */
bool sameBytes (const void* data, size_t numBytes, const juce::MemoryBlock& other)
{
    // Sizes are compared first, so memcmp runs only on equal, non-empty lengths.
    return other.getSize() == numBytes && (numBytes == 0 || std::memcmp (other.getData(), data, numBytes) == 0);
}

bool sameBytes (const juce::MemoryBlock& bytes, const juce::MemoryBlock& other)
{
    return sameBytes (bytes.getData(), bytes.getSize(), other);
}

/** The state of the plug-in as it starts, in the base64 that the Standalone's holder stores; the
    first call makes a processor for it. */
juce::String pluginStateInBase64()
{
    // The static initialiser runs only on the first call, so one processor is made and destroyed
    // for all callers.
    static const std::string text = [] {
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        return state.toBase64Encoding().toStdString();
    }();

    return text;
}
} // namespace

juce::MemoryBlock StoredDataPaths::expand (const void* data, size_t numBytes)
{
    // A copy of the input, so that every refusal below returns the bytes unchanged.
    const juce::MemoryBlock asItIs (data, numBytes);
    std::string_view input (static_cast<const char*> (data), numBytes);

    if (numBytes == 0 || input.substr (0, repeatDirective.size()) != repeatDirective)
        return asItIs;

    input.remove_prefix (repeatDirective.size());
    const auto lineEnd = input.find ('\n');
    // A directive without a newline, or whose line is not a count from 1 to mostCopies, leaves the
    // input as it is.
    const auto copies = lineEnd != std::string_view::npos ? copiesAskedFor (input.substr (0, lineEnd)) : 0;

    if (copies == 0)
        return asItIs;

    input.remove_prefix (lineEnd + 1);
    const auto start = input.find (partStart);
    // The part ends at the first "#}" after "#{"; without both marks the input is returned as it
    // is.
    const auto end = start != std::string_view::npos ? input.find (partEnd, start + partStart.size()) : std::string_view::npos;

    if (end == std::string_view::npos)
        return asItIs;

    const auto part = input.substr (start + partStart.size(), end - start - partStart.size());
    // Text before "#{" is kept once, followed by the copies numbered from 0, then the text after
    // "#}". "#repeat 3\nA#{x#i,#}B" expands to "Ax0,x1,x2,B".
    std::string expanded (input.substr (0, start));

    for (size_t number = 0; number < copies; ++number)
    {
        appendCopy (expanded, part, number);

        // Checked after each copy, so a large count stops as soon as the limit is crossed.
        if (expanded.size() > largestExpansion)
            return asItIs;
    }

    expanded.append (input.substr (end + partEnd.size()));

    if (expanded.size() > largestExpansion)
        return asItIs;

    return { expanded.data(), expanded.size() };
}

bool StoredDataPaths::restoreHostState (juce::AudioProcessor& processor, const void* data, size_t numBytes)
{
    const auto input = expand (data, numBytes);
    // setStateInformation takes an int, so the size is capped at INT_MAX.
    processor.setStateInformation (input.getData(), (int) juce::jmin (input.getSize(), (size_t) std::numeric_limits<int>::max()));

    juce::MemoryBlock written;
    processor.getStateInformation (written);
    // Success is judged on what the processor writes back after the restore, which must parse as
    // host-state XML.
    return vl::pluginCore::readHostStateXml (written.getData(), (int) written.getSize()) != nullptr;
}

bool StoredDataPaths::loadPresetFile (vl::pluginCore::PresetsManager& manager, const void* data, size_t numBytes)
{
    const auto input = expand (data, numBytes);
    // Written to the user preset folder under a fixed name, and deleted after the load whatever
    // its result.
    const auto preset = manager.folders.userFolder.getChildFile ("Stored input" + manager.folders.presetExtension);
    writeFile (preset, input.getData(), input.getSize());
    const auto loaded = manager.loadPreset (preset);
    preset.deleteFile();
    return loaded;
}

StoredDataPaths::SettingsReading StoredDataPaths::readSettingsFile (const void* data, size_t numBytes)
{
    using vl::pluginCore::SettingsStore;

    const auto input = expand (data, numBytes);
    const auto settingsFile = SettingsStore::getSettingsFile();
    // The input takes the place of the store's own file, so the next SettingsStore opens it.
    writeFile (settingsFile, input.getData(), input.getSize());

    SettingsReading reading;
    juce::StringPairArray othersRead;
    juce::ValueTree changedTree;
    juce::MemoryBlock bytesBeforeTheSave;

    {
        SettingsStore store;
        reading.tree = store.settingsTree.createCopy();
        reading.values = store.getAllProperties();
        // Records whether a sibling file with ".damaged" appended exists once the store has
        // opened.
        reading.setAside = settingsFile.getSiblingFile (settingsFile.getFileName() + ".damaged").existsAsFile();
        othersRead = valuesBesideTheSettings (store);

        // As the update check notes when it last looked; the store saves that as it goes.
        const auto lastCheck = store.settingsTree[SettingsStore::lastVersionCheckId].toString();
        // Alternates between "1" and "2", so the new value differs from the old one in every case;
        // an absent or other value becomes "1".
        store.settingsTree.setProperty (SettingsStore::lastVersionCheckId, lastCheck == "1" ? "2" : "1", nullptr);
        changedTree = store.settingsTree.createCopy();
        // Taken while the store still lives, to tell below whether its destruction rewrote the
        // file.
        bytesBeforeTheSave = bytesOfFile (settingsFile);
    }

    const auto leftAsItWas = settingsFile.existsAsFile() && sameBytes (bytesOfFile (settingsFile), bytesBeforeTheSave);

    {
        SettingsStore store;
        // An unchanged file means the store did not save, so the reopened store must match the
        // tree first read; otherwise it must match the changed tree.
        const auto& expectedTree = leftAsItWas ? reading.tree : changedTree;
        reading.savedAlike = valuesBesideTheSettings (store) == othersRead && store.settingsTree.isEquivalentTo (expectedTree);
    }

    // Deletes the folder's files but not its subfolders, so the next reading starts with neither
    // the input nor a .damaged copy.
    for (const auto& file : settingsFile.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        file.deleteFile();

    return reading;
}

StoredDataPaths::StandaloneReading StoredDataPaths::readStandaloneSettingsFile (const void* data, size_t numBytes)
{
    const auto input = expand (data, numBytes);
    const auto folder = vl::pluginCore::platform::getUserApplicationDataFolder().getChildFile ("Standalone");
    // Uses the file name of the Standalone's default settings file, placed in a Standalone folder
    // that is deleted at the end.
    const auto settingsFile = folder.getChildFile (vl::pluginCore::StandaloneAppSettings::getDefaultFile().getFileName());
    writeFile (settingsFile, input.getData(), input.getSize());

    StandaloneReading reading;
    // False: keys are compared case-sensitively.
    juce::StringPairArray expected (false);
    juce::MemoryBlock bytesBeforeTheSave;
    bool saved = false;

    {
        vl::pluginCore::StandaloneAppSettings settings (settingsFile);
        reading.values = settings.getAllProperties();

        // What the framework's holder and window read; every value as XML too, as "audioSetup" is.
        for (const auto& key : reading.values.getAllKeys())
            juce::ignoreUnused (settings.getXmlValue (key));

        juce::MemoryBlock state;
        // Reads these keys with the holder's defaults; the values are thrown away, since only the
        // reading matters.
        juce::ignoreUnused (state.fromBase64Encoding (settings.getValue ("filterState")),
                            settings.getBoolValue ("shouldMuteInput", true),
                            settings.getIntValue ("windowX", -100));

        const auto setAside = settingsFile.getSiblingFile (settingsFile.getFileName() + ".damaged");
        reading.setAside = setAside.existsAsFile();

        if (reading.setAside)
            reading.keptItsBytes = sameBytes (input, bytesOfFile (setAside));

        // expected is taken after these writes, so it is what a successful save must give when
        // reread.
        writeAsTheStandaloneQuits (settings);
        expected = settings.getAllProperties();
        bytesBeforeTheSave = bytesOfFile (settingsFile);
        saved = settings.save();
    }

    {
        vl::pluginCore::StandaloneAppSettings settings (settingsFile);

        // After a failed save, the file must still hold its bytes from before the save and reread
        // as it was first read.
        if (saved)
            reading.savedAlike = settings.getAllProperties() == expected;
        else
            reading.savedAlike = settingsFile.existsAsFile() && sameBytes (bytesOfFile (settingsFile), bytesBeforeTheSave)
                              && settings.getAllProperties() == reading.values;
    }

    folder.deleteRecursively();
    return reading;
}

juce::StringPairArray StoredDataPaths::valuesBesideTheSettings (vl::pluginCore::SettingsStore& store)
{
    auto values = store.getAllProperties();
    // Keeps every value except the settings tree's own entry.
    values.remove (juce::StringRef (vl::pluginCore::SettingsStore::settingsId.toString()));
    return values;
}

void StoredDataPaths::writeAsTheStandaloneQuits (juce::PropertySet& settings)
{
    const auto setup = frameworkAudioSetup();
    settings.setValue ("windowX", 123);
    settings.setValue ("windowY", 45);
    settings.setValue ("audioSetup", &setup);
    settings.setValue ("shouldMuteInput", true);
    settings.setValue ("filterState", pluginStateInBase64());
    settings.setValue ("lastStateFile", "/home/someone/Novu state.xml");
}

juce::XmlElement StoredDataPaths::frameworkAudioSetup()
{
    juce::XmlElement setup ("DEVICESETUP");
    setup.setAttribute ("deviceType", "ALSA");
    setup.setAttribute ("audioOutputDeviceName", "Built-in Audio Analog Stereo");
    setup.setAttribute ("audioInputDeviceName", "Built-in Audio Analog Stereo");
    setup.setAttribute ("audioDeviceRate", 48000.0);
    setup.setAttribute ("audioDeviceBufSize", 512);
    setup.setAttribute ("audioDeviceInChans", "11");
    setup.setAttribute ("audioDeviceOutChans", "11");
    setup.createNewChildElement ("MIDIINPUT")->setAttribute ("identifier", "hw:1,0,0");
    return setup;
}

void StoredDataPaths::writeFile (const juce::File& file, const void* data, size_t numBytes)
{
    // replaceWithData would delete the file for an empty input rather than leave an empty file.
    file.getParentDirectory().createDirectory();
    // Deleted first because FileOutputStream appends to an existing file; zero bytes leave an
    // empty file.
    file.deleteFile();
    juce::FileOutputStream out (file);
    jassert (out.openedOk());

    if (numBytes > 0)
        out.write (data, numBytes);
}
} // namespace novu::test
