// The state document and the host blob: round trips, locked parameters, the current-preset
// reference in both its forms, and bad input of every kind.

#include "NovuAudioProcessor.h"
#include "support/CoreTestProcessor.h"
#include "support/DamagedDocuments.h"
#include "support/FolderSnapshot.h"
#include "support/MessageLoop.h"
#include "support/ScopedDataRoot.h"
#include "support/SpecialFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <unistd.h>
#endif

using novu::test::CoreTestProcessor;
using novu::test::consumeReset;
using novu::test::saveState;

namespace
{
// Hands a saved blob back to the processor the way a host would, with the block's size cast to the
// int that setStateInformation takes.
void restore (juce::AudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// Frames an element with the framework's own writer, so the blob has the same header and closing
// zero byte as a state a real host saves.
juce::MemoryBlock blobOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

juce::MemoryBlock blobOf (const juce::String& xmlText)
{
    // Parses a document written inside a test; the assertion catches a test document that does not
    // parse.
    auto xml = juce::parseXML (xmlText);
    jassert (xml != nullptr);
    return blobOf (*xml);
}

/** A state blob framed as copyXmlToBinary frames its text, around any bytes, a document or not. */
juce::MemoryBlock blobAround (const void* text, size_t numBytes)
{
    // Unlike the framework's writer, this adds no zero byte after the text and takes any bytes at
    // all, so tests can frame text that is not a document or that exceeds a limit.
    juce::MemoryOutputStream out;
    // The header value and the byte count, written as two ints in the same layout as the other
    // blobs in this file; the count covers the text alone.
    out.writeInt (0x21324356);
    out.writeInt ((int) numBytes);
    out.write (text, numBytes);
    return out.getMemoryBlock();
}

std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    // Reads a saved blob back into a document so tests can inspect what the processor wrote; null
    // means the blob could not be read.
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

// Writes a small preset holding only size and wet; the tag lets a test give the file a root
// element other than the plug-in's own.
void writePreset (const juce::File& file, float size, float wet = -6.0f, const char* tag = "Novu")
{
    // Creates the parent first so presets can be written into subfolders that do not exist yet.
    file.getParentDirectory().createDirectory();
    file.replaceWithText (juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<") + tag + ">\n  <PARAMS>\n"
                          + "    <PARAM id=\"size\" value=\"" + juce::String (size) + "\"/>\n"
                          + "    <PARAM id=\"wet\" value=\"" + juce::String (wet) + "\"/>\n"
                          + "  </PARAMS>\n</" + tag + ">\n");
}

/** Points HOME at another folder while it lives. */
struct ScopedHome
{
    // Remembers the current HOME before replacing it so the destructor can put it back; the last
    // argument 1 lets setenv overwrite an existing value.
    explicit ScopedHome (const juce::File& home)
    {
        if (const auto* current = std::getenv ("HOME"))
            previous = current;

        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    // Puts the remembered value back when the scope ends, so later tests see the HOME they started
    // with.
    ~ScopedHome() { ::setenv ("HOME", previous.c_str(), 1); }

    std::string previous;
};

/** Everything a bad input must leave alone, taken as a snapshot. */
struct Snapshot
{
    // Captures the values of size and wet, the editor width, the current preset, its edit mark and
    // the lock list: a refused restore must leave every one of these as it was.
    explicit Snapshot (CoreTestProcessor& p)
        : size (p.getPlain ("size")), wet (p.getPlain ("wet")), width (p.editorWidth),
          preset (p.presetsManager.getCurrentPreset()), dirty (p.presetsManager.isDirty()), locked (p.lockedParameterIds)
    {
    }

    bool operator== (const Snapshot& o) const
    {
        // Floats are compared exactly: a refused blob must not touch a value at all, so even the
        // smallest change counts as a failure.
        return size == o.size && wet == o.wet && width == o.width && preset == o.preset && dirty == o.dirty && locked == o.locked;
    }

    float size, wet;
    int width;
    juce::File preset;
    bool dirty;
    // Compared in order, so a refused blob that only reordered the locks would also fail.
    juce::StringArray locked;
};
} // namespace

// Checks the two layers of saved state: createStateXml gives the parameter document alone, and
// saveState adds the editor size, the lock list and the preset reference around it.
TEST (HostState, TheStateDocumentAndTheBlobAddition)
{
    novu::test::ScopedDataRoot dataRoot;
    auto processor = novu::test::makeCoreTestProcessor();

    auto xml = processor->createStateXml();
    EXPECT_EQ (xml->getTagName(), "Novu");
    EXPECT_EQ (xml->getNumAttributes(), 0);
    ASSERT_EQ (xml->getNumChildElements(), 1);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "PARAMS");
    // The test processor's document holds six child elements under PARAMS.
    EXPECT_EQ (xml->getChildElement (0)->getNumChildElements(), 6);

    auto blob = xmlOf (saveState (*processor));
    ASSERT_NE (blob, nullptr);
    // lockedParams is written even when the list is empty, so a restore can tell an empty list
    // from an absent attribute.
    EXPECT_TRUE (blob->hasAttribute ("lockedParams"));
    EXPECT_EQ (blob->getStringAttribute ("lockedParams"), "");
    // With no current preset, no lastPreset element is written at all.
    EXPECT_EQ (blob->getChildByName ("lastPreset"), nullptr) << "no current preset";

    processor->editorWidth = 1200;
    processor->editorHeight = 522;
    processor->lockedParameterIds = { "wet", "dry" };
    blob = xmlOf (saveState (*processor));
    // Once an editor size is set, the attributes stand in this order: width, height, then locks.
    EXPECT_EQ (blob->getAttributeName (0), "pluginEditorWidth");
    EXPECT_EQ (blob->getAttributeName (1), "pluginEditorHeight");
    EXPECT_EQ (blob->getAttributeName (2), "lockedParams");
    // The ids are joined with semicolons in the order the list holds them.
    EXPECT_EQ (blob->getStringAttribute ("lockedParams"), "wet;dry");

    // The preset info element carries only attributes, with the version taken from the build
    // settings.
    auto info = processor->createPresetInfoXml();
    EXPECT_EQ (info->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<Novu company=\"Velmor\" version=\"" JucePlugin_VersionString "\"/>");
}

TEST (HostState, ARoundTripRestoresValuesSizeAndLocks)
{
    novu::test::ScopedDataRoot dataRoot;
    auto source = novu::test::makeCoreTestProcessor();
    source->setPlain ("size", 33.0f);
    source->setPlain ("wet", -12.5f);
    // Freeze is a switch, so 1 is its on state.
    source->setPlain ("freeze", 1.0f);
    source->editorWidth = 1100;
    source->editorHeight = 478;
    source->lockedParameterIds = { "wet", "dry" };
    const auto state = saveState (*source);

    auto target = novu::test::makeCoreTestProcessor();
    restore (*target, state);

    EXPECT_FLOAT_EQ (target->getPlain ("size"), 33.0f);
    EXPECT_FLOAT_EQ (target->getPlain ("wet"), -12.5f);
    EXPECT_FLOAT_EQ (target->getPlain ("freeze"), 1.0f);
    EXPECT_EQ (target->editorWidth, 1100);
    EXPECT_EQ (target->editorHeight, 478);
    EXPECT_EQ (target->lockedParameterIds, juce::StringArray ({ "wet", "dry" }));
    // A restore leaves one pending reset request; consumeReset reports it once and clears it, so
    // the second call finds nothing.
    EXPECT_TRUE (consumeReset (*target));
    EXPECT_FALSE (consumeReset (*target));

    // An empty lockedParams attribute empties the list again.
    source->lockedParameterIds.clear();
    // The target still holds wet and dry from the first restore, so this shows that an empty
    // attribute clears them rather than leaving the old list in place.
    restore (*target, saveState (*source));
    EXPECT_TRUE (target->lockedParameterIds.isEmpty());
}

// Runs the same checks for a host restore and for a preset load: locked wet and dry keep this
// processor's values, unlocked size takes the loaded 5, and each locked parameter sees exactly one
// gesture begin and one end.
TEST (HostState, LockedWetAndDryKeepTheirValuesWithOneGestureEach)
{
    novu::test::ScopedDataRoot dataRoot;

    auto other = novu::test::makeCoreTestProcessor();
    other->setPlain ("wet", -40.0f);
    other->setPlain ("dry", -50.0f);
    other->setPlain ("size", 5.0f);
    const auto state = saveState (*other);
    const auto preset = other->presetsManager.folders.userFolder.getChildFile ("Other.vlpreset");
    // The same values are also saved as a preset file, so both kinds of load carry identical data.
    other->presetsManager.savePreset (preset, false);

    auto processor = novu::test::makeCoreTestProcessor();
    processor->setPlain ("wet", -3.0f);
    processor->setPlain ("dry", -9.0f);
    // An id with no parameter behind it sits in the list too; the loads must still act on the ids
    // that exist.
    processor->lockedParameterIds = { "wet", "dry", "noSuchParameter" };

    // Gesture counts are keyed by parameter index, so the indices are looked up once here.
    const auto wetIndex = processor->parameters.getParameter ("wet")->getParameterIndex();
    const auto dryIndex = processor->parameters.getParameter ("dry")->getParameterIndex();
    const auto sizeIndex = processor->parameters.getParameter ("size")->getParameterIndex();

    const std::pair<const char*, std::function<void()>> loads[] = {
        { "host restore", [&] { restore (*processor, state); processor->lockedParameterIds = { "wet", "dry", "noSuchParameter" }; } },
        { "preset load", [&] { processor->presetsManager.loadPreset (preset); } },
    };

    for (const auto& [what, load] : loads)
    {
        // Size is moved away from 5 before each load, so the check below proves that the load set
        // it.
        processor->setPlain ("size", 77.0f);
        // The listener is attached only around the load, so only gestures the load causes are
        // counted.
        novu::test::GestureCounter gestures;
        processor->addListener (&gestures);
        load();
        processor->removeListener (&gestures);

        EXPECT_FLOAT_EQ (processor->getPlain ("wet"), -3.0f) << what;
        EXPECT_FLOAT_EQ (processor->getPlain ("dry"), -9.0f) << what;
        EXPECT_FLOAT_EQ (processor->getPlain ("size"), 5.0f) << what;
        EXPECT_EQ (gestures.begins[wetIndex], 1) << what;
        EXPECT_EQ (gestures.ends[wetIndex], 1) << what;
        EXPECT_EQ (gestures.begins[dryIndex], 1) << what;
        EXPECT_EQ (gestures.ends[dryIndex], 1) << what;
        // Unlocked size is set without any gesture, so its index must never appear among the
        // begins.
        EXPECT_EQ (gestures.begins.count (sizeIndex), 0u) << what;
    }
}

// For each kind of location, saveState writes a lastPreset element with a root name and a path
// relative to that root, and a fresh processor resolves it to the same file; a file outside every
// preset folder gets no root and an empty path, and restores as no preset.
TEST (HostState, CurrentPresetReferenceRoundTrips)
{
    novu::test::ScopedDataRoot dataRoot;
    auto processor = novu::test::makeCoreTestProcessor();
    const auto& folders = processor->presetsManager.folders;

    struct Case
    {
        juce::File preset;
        const char* root; // nullptr: no attribute
        juce::String path;
        juce::File restoredAs;
    };

    const auto warm = folders.userFolder.getChildFile ("Sub").getChildFile ("Warm.vlpreset");
    const auto factory = folders.factoryFolder.getChildFile ("Hall.vlpreset");
    const auto designer = folders.designerFolder.getChildFile ("Jane").getChildFile ("Room.vlpreset");
    const auto outside = dataRoot.getRoot().getChildFile ("Elsewhere").getChildFile ("Lost.vlpreset");
    // Users name presets in their own languages: the reference is stored as UTF-8 and read back.
    const auto nonAsciiPath = juce::String::fromUTF8 ("R\xc3\xa4ume/H\xc3\xa4ll\xc3\xa9 \xce\xa9 \xe5\xa3\xb0.vlpreset");
    // getChildFile splits at the slash, so this file lies in a subfolder of the user folder and
    // the stored path keeps that slash.
    const auto nonAscii = folders.userFolder.getChildFile (nonAsciiPath);

    const Case cases[] = {
        { warm, "USER", "Sub/Warm.vlpreset", warm },
        { factory, "FACTORY", "Hall.vlpreset", factory },
        { designer, "DESIGNER", "Jane/Room.vlpreset", designer },
        { nonAscii, "USER", nonAsciiPath, nonAscii },
        { outside, nullptr, "", juce::File() },
    };

    for (const auto& c : cases)
    {
        processor->presetsManager.setCurrentPreset (c.preset);
        // The edit mark is set so that each case also checks that it travels in the element as
        // "1".
        processor->presetsManager.setDirty (true);
        const auto state = saveState (*processor);

        const auto xml = xmlOf (state);
        // The reference is expected as the document's last child, after PARAMS.
        const auto* element = xml->getChildElement (xml->getNumChildElements() - 1);
        ASSERT_EQ (element->getTagName(), "lastPreset");
        EXPECT_EQ (element->hasAttribute ("root"), c.root != nullptr) << c.path;
        if (c.root != nullptr)
        {
            EXPECT_EQ (element->getStringAttribute ("root"), c.root);
        }
        EXPECT_EQ (element->getStringAttribute ("path"), c.path);
        EXPECT_EQ (element->getStringAttribute ("dirty"), "1");

        auto target = novu::test::makeCoreTestProcessor();
        // A different current preset beforehand shows that the restore replaces it, and in the
        // outside case clears it.
        target->presetsManager.setCurrentPreset (folders.userFolder.getChildFile ("Previous.vlpreset"));
        restore (*target, state);
        EXPECT_EQ (target->presetsManager.getCurrentPreset(), c.restoredAs) << c.path;
        EXPECT_TRUE (target->presetsManager.isDirty()) << c.path;
    }

    // The saved dirty flag wins over the marking that the restore itself causes.
    processor->presetsManager.setCurrentPreset (warm);
    // Clean here: the target must come out clean even though the restore changes one of its
    // values.
    processor->presetsManager.setDirty (false);
    auto target = novu::test::makeCoreTestProcessor();
    target->setPlain ("size", 1.0f); // differs from the state: the restore changes it
    restore (*target, saveState (*processor));
    EXPECT_FALSE (target->presetsManager.isDirty());
}

// A lastPreset attribute on the root is the old form: the named preset is expected to be loaded
// and made current, and then the blob's own parameters are applied over it.
TEST (HostState, OldAttributeFormLoadsThePresetThenAppliesTheBlob)
{
    struct Case
    {
        const char* storedPath;
        bool userFolder;
    };

    // Absolute paths lead to the factory folder in either letter case, and paths starting with a
    // tilde lead to the user folder with either kind of slash; the flag says which folder the test
    // expects.
    const Case cases[] = {
        { "/Library/Application Support/Velmor/Novu/presets/Old.vlpreset", false },
        { "/library/application support/velmor/Novu/presets/Old.vlpreset", false },
        { "~/Library/Application Support/Velmor/Novu/presets/Old.vlpreset", true },
        { "~\\Library\\Application Support\\Velmor\\Novu\\presets\\Old.vlpreset", true },
    };

    for (const auto& c : cases)
    {
        // Each case gets its own data root and processor, so one case's preset cannot satisfy the
        // next.
        novu::test::ScopedDataRoot dataRoot;
        auto processor = novu::test::makeCoreTestProcessor();
        const auto& folders = processor->presetsManager.folders;
        const auto preset = (c.userFolder ? folders.userFolder : folders.factoryFolder).getChildFile ("Old.vlpreset");
        // The preset stores size 10 and wet -30.
        writePreset (preset, 10.0f, -30.0f);

        juce::StringArray log;
        // Entries in the log are prefixed with this name, which gives "bar:loaded:Old.vlpreset" on
        // a load.
        novu::test::RecordingPresetsListener listener ("bar", log);
        processor->presetsManager.addListener (&listener);

        // The blob's own values: wet -30 from the preset would be overwritten by its -20.
        restore (*processor, blobOf (juce::String ("<Novu lastPreset=\"") + c.storedPath
                                     + "\" lockedParams=\"\"><PARAMS><PARAM id=\"wet\" value=\"-20\"/>"
                                     + "<PARAM id=\"size\" value=\"10\"/></PARAMS></Novu>"));

        EXPECT_EQ (processor->presetsManager.getCurrentPreset(), preset) << c.storedPath;
        EXPECT_TRUE (log.contains ("bar:loaded:Old.vlpreset")) << c.storedPath;
        // -20 rather than -30 shows that the blob's values were applied after the preset.
        EXPECT_FLOAT_EQ (processor->getPlain ("wet"), -20.0f) << c.storedPath;
        EXPECT_FLOAT_EQ (processor->getPlain ("size"), 10.0f) << c.storedPath;
        processor->presetsManager.removeListener (&listener);
    }
}

// A restore must not send a non-parameter change back to the host, while a load or save done by
// the user must.
TEST (HostState, TheUsersPresetChangesAreReportedToTheHostButARestoreIsNot)
{
    novu::test::ScopedDataRoot dataRoot;
    auto processor = novu::test::makeCoreTestProcessor();
    const auto& folders = processor->presetsManager.folders;
    const auto preset = folders.userFolder.getChildFile ("Old.vlpreset");
    writePreset (preset, 10.0f, -30.0f);

    // What a host hears of changes that no parameter shows (a VST3 host: setDirty).
    struct Counter : juce::AudioProcessorListener
    {
        // Parameter changes are ignored; only reports of non-parameter state are counted.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override { count += details.nonParameterStateChanged ? 1 : 0; }
        int count = 0;
    } reports;

    processor->addListener (&reports);

    // Restores that change the current preset, its edit mark, the locks and the editor's size, in
    // the old form that loads the preset too: the host restored them and knows.
    restore (*processor, blobOf ("<Novu lastPreset=\"~/Library/Application Support/Velmor/Novu/presets/Old.vlpreset\" "
                                 "pluginEditorWidth=\"900\" lockedParams=\"wet\"><PARAMS><PARAM id=\"size\" value=\"12\"/></PARAMS></Novu>"));
    ASSERT_EQ (processor->presetsManager.getCurrentPreset(), preset);
    // The new form with its edit mark set checks that restoring the mark also goes unreported.
    restore (*processor, blobOf ("<Novu pluginEditorWidth=\"1000\"><lastPreset root=\"user\" path=\"Old.vlpreset\" dirty=\"1\"/>"
                                 "<PARAMS><PARAM id=\"size\" value=\"14\"/></PARAMS></Novu>"));
    ASSERT_TRUE (processor->presetsManager.isDirty());
    // Runs the message loop so that any report posted asynchronously has time to arrive before the
    // count is checked.
    novu::test::runMessageLoop (300);
    EXPECT_EQ (reports.count, 0) << "a restore was reported back to the host";

    // The user's load and save: each is heard, at once or gathered with the one before.
    ASSERT_TRUE (processor->presetsManager.loadPreset (preset));
    // Waits until the load's report arrives; the call returns false if it never does.
    EXPECT_TRUE (novu::test::runMessageLoopUntil ([&] { return reports.count >= 1; })) << "a preset loaded by the user went unreported";
    // The count after the load, so the save is judged only by an increase beyond it.
    const auto afterLoad = reports.count;
    // A value is changed before the save, so the save writes something new.
    processor->setPlain ("size", 20.0f);
    ASSERT_TRUE (processor->presetsManager.savePreset (preset, false));
    EXPECT_TRUE (novu::test::runMessageLoopUntil ([&] { return reports.count > afterLoad; })) << "a save went unreported";

    processor->removeListener (&reports);
}

TEST (HostState, RootTagsAndMissingParts)
{
    novu::test::ScopedDataRoot dataRoot;
    auto processor = novu::test::makeCoreTestProcessor();
    processor->setPlain ("size", 50.0f);
    // Clears any reset left pending by setup, so the checks below see only the requests the
    // restores make.
    consumeReset (*processor);

    // Letter case of the root tag does not matter.
    restore (*processor, blobOf ("<NOVU pluginEditorWidth=\"900\"><params><PARAM id=\"size\" value=\"12\"/></params></NOVU>"));
    EXPECT_FLOAT_EQ (processor->getPlain ("size"), 12.0f);
    EXPECT_EQ (processor->editorWidth, 900);
    // A height absent from the blob reads back as -1.
    EXPECT_EQ (processor->editorHeight, -1);
    EXPECT_TRUE (consumeReset (*processor));
    // Whatever case was read, the processor writes PARAMS in upper case.
    EXPECT_EQ (processor->createStateXml()->getChildElement (0)->getTagName(), "PARAMS");

    // No "PARAMS": only the editor size changes, the reset is still requested.
    restore (*processor, blobOf ("<Novu pluginEditorHeight=\"700\"/>"));
    EXPECT_FLOAT_EQ (processor->getPlain ("size"), 12.0f);
    // The width is absent from this blob and goes back to -1: absent size attributes reset the
    // size rather than keep the old one.
    EXPECT_EQ (processor->editorWidth, -1);
    EXPECT_EQ (processor->editorHeight, 700);
    EXPECT_TRUE (consumeReset (*processor));

    // Another plug-in's state: values, size and reset untouched; preset reference and locks taken.
    restore (*processor, blobOf ("<OtherPlugin pluginEditorWidth=\"300\" lockedParams=\"size\">"
                                 "<PARAMS><PARAM id=\"size\" value=\"99\"/></PARAMS>"
                                 "<lastPreset root=\"USER\" path=\"X.vlpreset\" dirty=\"1\"/></OtherPlugin>"));
    EXPECT_FLOAT_EQ (processor->getPlain ("size"), 12.0f);
    EXPECT_EQ (processor->editorHeight, 700);
    EXPECT_FALSE (consumeReset (*processor));
    // Locks and the preset reference are taken even under a foreign root, unlike values and editor
    // size.
    EXPECT_EQ (processor->lockedParameterIds, juce::StringArray ("size"));
    EXPECT_EQ (processor->presetsManager.getCurrentPreset(), processor->presetsManager.folders.userFolder.getChildFile ("X.vlpreset"));
    EXPECT_TRUE (processor->presetsManager.isDirty());
}

TEST (HostState, StoredValuesThatAreNotNumbersFallBackToDefaults)
{
    novu::test::ScopedDataRoot dataRoot;
    auto processor = novu::test::makeCoreTestProcessor();

    // NaN, infinity, 1e999 (beyond a float) and a word must all fall back; "0" is a real number
    // and is applied to wetEnabled.
    restore (*processor, blobOf ("<Novu><PARAMS><PARAM id=\"size\" value=\"nan\"/><PARAM id=\"wet\" value=\"inf\"/>"
                                 "<PARAM id=\"dry\" value=\"1e999\"/><PARAM id=\"freeze\" value=\"maybe\"/>"
                                 "<PARAM id=\"wetEnabled\" value=\"0\"/></PARAMS></Novu>"));

    // The defaults the test expects: size 80, wet and dry -6, freeze off.
    EXPECT_FLOAT_EQ (processor->getPlain ("size"), 80.0f);
    EXPECT_FLOAT_EQ (processor->getPlain ("wet"), -6.0f);
    EXPECT_FLOAT_EQ (processor->getPlain ("dry"), -6.0f);
    EXPECT_FLOAT_EQ (processor->getPlain ("freeze"), 0.0f);
    EXPECT_FLOAT_EQ (processor->getPlain ("wetEnabled"), 0.0f);

    // An exponent of more digits than any number needs, which the framework cannot read safely.
    restore (*processor, blobOf ("<Novu><PARAMS><PARAM id=\"size\" value=\"-12.1e3900000762939453\"/>"
                                 "<PARAM id=\"wet\" value=\"-1e+0000000000000000001\"/></PARAMS></Novu>"));
    // The first value falls back to the default; the second, minus one times ten to the first, is
    // read as -10 despite its long run of zeros in the exponent.
    EXPECT_FLOAT_EQ (processor->getPlain ("size"), 80.0f);
    EXPECT_FLOAT_EQ (processor->getPlain ("wet"), -10.0f);

    // Out-of-range numbers are snapped into the range.
    restore (*processor, blobOf ("<Novu><PARAMS><PARAM id=\"size\" value=\"1e30\"/><PARAM id=\"wet\" value=\"-1e30\"/></PARAMS></Novu>"));
    // Size is snapped to its top end of 100 and wet to its bottom end of -60.
    EXPECT_FLOAT_EQ (processor->getPlain ("size"), 100.0f);
    EXPECT_FLOAT_EQ (processor->getPlain ("wet"), -60.0f);
}

TEST (HostState, BadBlobsChangeNothing)
{
    novu::test::ScopedDataRoot dataRoot;
    auto processor = novu::test::makeCoreTestProcessor();
    processor->setPlain ("size", 42.0f);
    processor->editorWidth = 1000;
    processor->lockedParameterIds = { "wet" };
    processor->presetsManager.setCurrentPreset (processor->presetsManager.folders.userFolder.getChildFile ("Mine.vlpreset"));
    // The pending reset is cleared so the loop can check that no bad blob requests one.
    consumeReset (*processor);

    const auto good = blobOf ("<Novu><PARAMS><PARAM id=\"size\" value=\"1\"/></PARAMS></Novu>");

    // Builds a blob with any header value and any claimed length, whatever number of text bytes
    // follows.
    auto withHeader = [] (juce::uint32 magic, juce::int32 length, const juce::String& text) {
        juce::MemoryOutputStream out;
        out.writeInt ((int) magic);
        out.writeInt (length);
        out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        return out.getMemoryBlock();
    };

    auto blobOfText = [] (const juce::String& text) { return blobAround (text.toRawUTF8(), text.getNumBytesAsUTF8()); };

    const juce::String validText ("<Novu><PARAMS><PARAM id=\"size\" value=\"1\"/></PARAMS></Novu>");
    // The fixed seed gives the same random bytes on every run, so a failure can be reproduced.
    juce::MemoryBlock randomBytes (4096);
    juce::Random random (7);
    random.fillBitsRandomly (randomBytes.getData(), randomBytes.getSize());

    // Cuts of the good blob: four bytes end inside the header, eight end just after it, and thirty
    // leave 22 bytes of text while the header still claims the full length.
    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "empty", juce::MemoryBlock() },
        { "four bytes", juce::MemoryBlock (good.getData(), 4) },
        { "header only", juce::MemoryBlock (good.getData(), 8) },
        { "cut inside the text", juce::MemoryBlock (good.getData(), 30) },
        { "wrong magic", withHeader (0x12345678, (juce::int32) validText.getNumBytesAsUTF8(), validText) },
        { "zero length", withHeader (0x21324356, 0, validText) },
        { "negative length", withHeader (0x21324356, -5, validText) },
        { "oversized length, cut text", withHeader (0x21324356, 0x7fffffff, validText.substring (0, 20)) },
        { "unterminated root", withHeader (0x21324356, 100, validText.dropLastCharacters (7)) },
        { "unterminated attribute", withHeader (0x21324356, 100, "<Novu pluginEditorWidth=\"3") },
        { "text that is not XML", withHeader (0x21324356, 20, "this is not xml at all") },
        { "an end tag of the enclosing element", blobOfText ("<Novu><PARAMS><PARAM id=\"size\" value=\"1\"></PARAMS></PARAM></Novu>") },
        { "end tags of the elements swapped", blobOfText ("<Novu pluginEditorWidth=\"1\"><PARAMS></Novu></PARAMS>") },
        { "random bytes", randomBytes },
        { "random bytes after the header", [&] {
             // A header that claims the random block's length with no text, followed by the random
             // bytes themselves as the text.
             auto block = withHeader (0x21324356, (juce::int32) randomBytes.getSize(), {});
             block.append (randomBytes.getData(), randomBytes.getSize());
             return block;
         }() },
    };

    // Taken once before the loop; every case must leave all captured fields equal to it.
    const Snapshot before (*processor);

    for (const auto& [what, blob] : cases)
    {
        // Called directly rather than through restore, so each block's exact pointer and size are
        // passed.
        processor->setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_TRUE (Snapshot (*processor) == before) << what;
        EXPECT_FALSE (consumeReset (*processor)) << what;
    }

    // A null pointer with a positive size and a negative size must both be refused.
    processor->setStateInformation (nullptr, 100);
    processor->setStateInformation (good.getData(), -1);
    EXPECT_TRUE (Snapshot (*processor) == before);
}

// Every document in the shared damaged list, framed as a host state, must be refused completely.
TEST (HostState, DamagedDocumentsChangeNothing)
{
    novu::test::ScopedDataRoot dataRoot;
    auto processor = novu::test::makeCoreTestProcessor();
    processor->setPlain ("size", 42.0f);
    processor->lockedParameterIds = { "wet" };
    consumeReset (*processor);
    const Snapshot before (*processor);

    for (const auto& document : novu::test::damagedDocuments())
    {
        restore (*processor, novu::test::hostStateOf (document.text));
        EXPECT_TRUE (Snapshot (*processor) == before) << document.name;
        EXPECT_FALSE (consumeReset (*processor)) << document.name;
    }
}

TEST (HostState, AStateCanNeverPointSaveOutsideThePresetFolders)
{
    novu::test::ScopedDataRoot dataRoot;
    auto processor = novu::test::makeCoreTestProcessor();
    const auto& folders = processor->presetsManager.folders;

    // A well-formed document of ours outside the folders, which "Save" must never overwrite.
    const auto victim = dataRoot.getRoot().getChildFile ("Private").getChildFile ("victim.vlpreset");
    writePreset (victim, 3.0f);
    // The text is kept so that each case can check the file is unchanged.
    const auto victimText = victim.loadFileAsString();
    // Sub exists so that paths passing through it resolve through a real folder.
    folders.userFolder.getChildFile ("Sub").createDirectory();

    // The victim's path relative to the user folder; it begins with parent steps that climb out of
    // that folder.
    const juce::String relativeToUser = victim.getRelativePathFrom (folders.userFolder);

    // Each element must be refused: an unknown root, a root in lower case, paths climbing out, an
    // absolute path, a preset folder itself, or no path at all.
    const std::pair<const char*, juce::String> elements[] = {
        { "unknown root", "<lastPreset root=\"HOME\" path=\"Warm.vlpreset\"/>" },
        { "root in other letter case", "<lastPreset root=\"user\" path=\"Warm.vlpreset\"/>" },
        { "climbing out", "<lastPreset root=\"USER\" path=\"" + relativeToUser + "\"/>" },
        { "climbing out below a subfolder", "<lastPreset root=\"USER\" path=\"Sub/../../" + relativeToUser + "\"/>" },
        { "absolute path", "<lastPreset root=\"USER\" path=\"" + victim.getFullPathName() + "\"/>" },
        { "the folder itself", "<lastPreset root=\"FACTORY\" path=\".\"/>" },
        { "the folder itself, reached from below", "<lastPreset root=\"USER\" path=\"Sub/..\"/>" },
        { "no path", "<lastPreset root=\"DESIGNER\"/>" },
    };

    for (const auto& [what, element] : elements)
    {
        // Set before each restore, so the check shows the restore cleared it rather than it never
        // having been set.
        processor->presetsManager.setCurrentPreset (folders.userFolder.getChildFile ("Mine.vlpreset"));
        restore (*processor, blobOf ("<Novu lockedParams=\"\">" + element + "</Novu>"));
        EXPECT_EQ (processor->presetsManager.getCurrentPreset(), juce::File()) << what;

        // With no current preset, a save must write nowhere, and the victim's text must stay as it
        // was.
        processor->presetsManager.saveCurrentPreset();
        EXPECT_EQ (victim.loadFileAsString(), victimText) << what;
    }

    // The old attribute form may only name files inside the preset folders.
    const juce::String attributes[] = {
        victim.getFullPathName(),
        folders.userFolder.getFullPathName() + "/../../../../Private/victim.vlpreset",
        folders.userFolder.getFullPathName() + "/Sub/../" + relativeToUser,
        "/Library/Application Support/Velmor/../../Private/victim.vlpreset",
        "~/Library/Application Support/Velmor/../../../Private/victim.vlpreset",
        "relative/victim.vlpreset",
        "C:\\Users\\someone\\victim.vlpreset",
    };

    const auto mine = folders.userFolder.getChildFile ("Mine.vlpreset");
    // Mine holds size 50, so a size of 3 afterwards would mean the victim had been loaded.
    writePreset (mine, 50.0f);

    for (const auto& attribute : attributes)
    {
        processor->presetsManager.setCurrentPreset (mine);
        juce::XmlElement xml ("Novu");
        xml.setAttribute ("lastPreset", attribute);
        restore (*processor, blobOf (xml));
        // A refused attribute leaves the current preset as it was, unlike the element form, which
        // clears it.
        EXPECT_EQ (processor->presetsManager.getCurrentPreset(), mine) << attribute;
        EXPECT_NE (processor->getPlain ("size"), 3.0f) << attribute;

        processor->presetsManager.saveCurrentPreset();
        EXPECT_EQ (victim.loadFileAsString(), victimText) << attribute;
    }
}

TEST (HostState, ATildeInAStoredPresetPathIsAFolderNameNotTheHomeFolder)
{
    novu::test::ScopedDataRoot dataRoot;
    const auto home = dataRoot.getRoot().getChildFile ("home");
    ASSERT_TRUE (home.createDirectory());
    // HOME now points at a folder that holds notes.vlpreset, so a path that expanded the tilde
    // would reach that file.
    ScopedHome scopedHome (home);
    const auto notes = home.getChildFile ("notes.vlpreset");
    ASSERT_TRUE (notes.replaceWithText ("my notes"));

    auto processor = novu::test::makeCoreTestProcessor();
    const auto user = processor->presetsManager.folders.userFolder;

    struct Case
    {
        const char* path;
        juce::File resolved;
    };

    // Built from text: the framework's getChildFile would itself take "~" for the home folder.
    const auto below = [&user] (const char* path) { return juce::File (user.getFullPathName() + "/" + path); };

    // Each tilde is an ordinary folder name under the user folder; dot and parent steps are folded
    // first, and a path that climbs above the user folder resolves to no preset.
    const Case cases[] = {
        { "./~/notes.vlpreset", below ("~/notes.vlpreset") },
        { "~/notes.vlpreset", below ("~/notes.vlpreset") },
        { "Sub/~/x.vlpreset", below ("Sub/~/x.vlpreset") },
        { "Sub/../~root/x.vlpreset", below ("~root/x.vlpreset") },
        { "Sub/./~/../x.vlpreset", below ("Sub/x.vlpreset") },
        { "Sub/~/../../../x.vlpreset", juce::File() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        restore (*processor, blobOf (juce::String ("<Novu lockedParams=\"\"><lastPreset root=\"USER\" path=\"") + c.path + "\" dirty=\"1\"/></Novu>"));
        EXPECT_EQ (processor->presetsManager.getCurrentPreset(), c.resolved);
    }

    // A host restore followed by "Save" writes the file inside the folder, never the one at home.
    const auto inside = below ("~/notes.vlpreset");
    // A preset with size 3 at the path that uses the tilde folder inside the user folder.
    writePreset (inside, 3.0f);
    restore (*processor, blobOf (juce::String ("<Novu lockedParams=\"\"><lastPreset root=\"USER\" path=\"./~/notes.vlpreset\" dirty=\"1\"/></Novu>")));
    processor->setPlain ("size", 61.0f);
    // After the size changes to 61, the save must write into the folder's file and leave the notes
    // at home untouched.
    processor->presetsManager.saveCurrentPreset();

    EXPECT_EQ (notes.loadFileAsString(), "my notes");
    // Looks for a quoted value starting with 61, the newly saved size.
    EXPECT_TRUE (inside.loadFileAsString().contains ("\"61"));

    // A preset in a folder named "~" keeps its place through a host state.
    auto other = novu::test::makeCoreTestProcessor();
    // A fresh processor restoring the saved state must find the same file under the tilde folder.
    restore (*other, saveState (*processor));
    EXPECT_EQ (other->presetsManager.getCurrentPreset(), inside);
}

TEST (HostState, AStateNamesOnlyAPresetFileAsTheCurrentPreset)
{
    novu::test::ScopedDataRoot dataRoot;
    auto processor = novu::test::makeCoreTestProcessor();
    auto& presets = processor->presetsManager;
    const auto user = presets.folders.userFolder;
    juce::StringArray alerts;
    // Alerts are recorded instead of shown, so a save that failed with a message would be noticed.
    presets.setAlertLauncher ([&] (const juce::String&, const juce::String& message) { alerts.add (message); });

    // The user's own things in the presets folder, and a preset pack linked in from elsewhere
    // (here a folder that also holds other files, as a home folder would).
    const auto home = dataRoot.getRoot().getChildFile ("home");
    ASSERT_TRUE (home.createDirectory());
    ASSERT_TRUE (home.getChildFile ("notes.txt").replaceWithText ("my notes"));
    writePreset (home.getChildFile ("Bright.vlpreset"), 30.0f);
    // A link named MyPack inside the user folder leads to the home folder with its mixed contents.
    ASSERT_TRUE (novu::test::makeSymbolicLink (home.getFullPathName(), user.getChildFile ("MyPack")));
    ASSERT_TRUE (user.getChildFile ("README.txt").replaceWithText ("how I name my presets"));
    writePreset (user.getChildFile ("Mine.vlpreset"), 40.0f);
    writePreset (user.getChildFile ("Loud.VLPRESET"), 50.0f);
    writePreset (user.getChildFile (".Hidden.vlpreset"), 60.0f);
    writePreset (user.getChildFile ("Mine_temp5c0ffee.vlpreset"), 70.0f);
    // A FIFO with a preset's name; opening it for writing would wait for a reader.
    ASSERT_TRUE (novu::test::makeFifo (user.getChildFile ("Pipe.vlpreset")));
    // A link with a preset's name that leads to a device, not to a file.
    ASSERT_TRUE (novu::test::makeSymbolicLink ("/dev/zero", user.getChildFile ("Zero.vlpreset")));
    ASSERT_TRUE (user.getChildFile ("Folder.vlpreset").createDirectory());

    struct Case
    {
        const char* path;
        bool isPreset;
    };

    // Preset files in the folder or in the linked folder count, with the extension in any letter
    // case, and so does one not yet saved; hidden and temp-named files, the FIFO, the device link,
    // a folder and other extensions do not.
    const Case cases[] = {
        { "README.txt", false },
        { "MyPack/notes.txt", false },
        { "MyPack/Bright.vlpreset", true },
        { "Mine.vlpreset", true },
        { "Loud.VLPRESET", true },
        { "NotSavedYet.vlpreset", true },
        { ".Hidden.vlpreset", false },
        { "Mine_temp5c0ffee.vlpreset", false },
        { "Pipe.vlpreset", false },
        { "Zero.vlpreset", false },
        { "Folder.vlpreset", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        // The current preset is set again before each restore, so a refused path visibly clears
        // it.
        presets.setCurrentPreset (user.getChildFile ("Mine.vlpreset"));
        restore (*processor, blobOf (juce::String ("<Novu lockedParams=\"\"><PARAMS><PARAM id=\"size\" value=\"61\"/></PARAMS>")
                                     + "<lastPreset root=\"USER\" path=\"" + c.path + "\" dirty=\"1\"/></Novu>"));

        // Full path names are compared; a refused path must leave an empty name.
        EXPECT_EQ (presets.getCurrentPreset().getFullPathName(), c.isPreset ? user.getChildFile (c.path).getFullPathName() : juce::String());

        if (c.isPreset)
            continue;

        // "Save" then has nothing to write into: neither the note nor anything else is touched.
        const auto userBefore = novu::test::snapshotOf (user);
        const auto homeBefore = novu::test::snapshotOf (home);
        alerts.clear();
        // The FIFO is passed in because a save that opened it for writing would not finish without
        // a reader.
        EXPECT_TRUE (novu::test::finishesWithoutAWriter (user.getChildFile ("Pipe.vlpreset"), [&] { presets.saveCurrentPreset(); }));
        EXPECT_EQ (novu::test::snapshotOf (user), userBefore);
        EXPECT_EQ (novu::test::snapshotOf (home), homeBefore);
        EXPECT_TRUE (alerts.isEmpty());
    }

    // A preset of the linked pack is saved where it lies.
    restore (*processor, blobOf (juce::String ("<Novu lockedParams=\"\"><lastPreset root=\"USER\" path=\"MyPack/Bright.vlpreset\" dirty=\"1\"/></Novu>")));
    processor->setPlain ("size", 62.0f);
    presets.saveCurrentPreset();
    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
    // The save writes through the link into the home folder with the new size 62, and the note
    // beside it keeps its text.
    EXPECT_TRUE (home.getChildFile ("Bright.vlpreset").loadFileAsString().contains ("\"62"));
    EXPECT_EQ (home.getChildFile ("notes.txt").loadFileAsString(), "my notes");

    // The old attribute form names a preset only too, however well-formed the file it names.
    const auto notPreset = user.getChildFile ("Backup.xml");
    // A well-formed preset document, but one whose name lacks the preset extension.
    writePreset (notPreset, 3.0f);
    presets.setCurrentPreset (user.getChildFile ("Mine.vlpreset"));
    juce::XmlElement oldForm ("Novu");
    oldForm.setAttribute ("lastPreset", notPreset.getFullPathName());
    restore (*processor, blobOf (oldForm));
    EXPECT_EQ (presets.getCurrentPreset(), user.getChildFile ("Mine.vlpreset"));
    // The blob carries no parameters, so a size of 3 could only come from loading that file.
    EXPECT_NE (processor->getPlain ("size"), 3.0f);
}

TEST (HostState, AStateAsLargeAsTheLargestPresetIsAppliedAndALargerOneIsNot)
{
    novu::test::ScopedDataRoot dataRoot;
    auto processor = novu::test::makeCoreTestProcessor();
    // The largest size a preset file may have is also the cap on a host state's text.
    const auto largest = (size_t) vl::pluginCore::PresetsManager::largestPresetFileSize;
    const std::string document ("<Novu><PARAMS><PARAM id=\"size\" value=\"33\"/></PARAMS></Novu>");

    // A text of exactly the largest size must be applied, and one byte more must be refused.
    for (const auto& [textLength, applied] : { std::pair (largest, true), std::pair (largest + 1, false) })
    {
        processor->setPlain ("size", 10.0f);

        // Padded with whitespace after the element, which a document may end with.
        auto text = document;
        // resize pads with spaces to the exact length, so the text is textLength bytes however
        // short the document is.
        text.resize (textLength, ' ');
        juce::MemoryOutputStream blob;
        blob.writeInt (0x21324356);
        blob.writeInt ((int) text.size());
        blob.write (text.data(), text.size());
        // A zero byte after the text, as the framework's writer adds; the length field does not
        // count it.
        blob.writeByte (0);

        restore (*processor, blob.getMemoryBlock());
        EXPECT_FLOAT_EQ (processor->getPlain ("size"), applied ? 33.0f : 10.0f) << textLength;
    }
}

TEST (HostState, RepeatedLockedIdsAreKeptOnceInTheOrderTheyFirstStand)
{
    novu::test::ScopedDataRoot dataRoot;
    auto processor = novu::test::makeCoreTestProcessor();

    struct Case
    {
        const char* locked;
        juce::StringArray expected;
    };

    // Blank entries from ";;" and "; " are dropped and the rest keep the place of their first
    // appearance; in the last case distinct ids with one hash must all stay, so duplicates are
    // found by comparing the strings themselves.
    const Case cases[] = {
        { "wet;dry;wet", { "wet", "dry" } },
        { "dry;;wet; ;dry;wet;dry", { "dry", "wet" } },
        { "Wet;wet;Wet", { "Wet", "wet" } }, // letter case counts
        { "noSuchParameter;size;noSuchParameter", { "noSuchParameter", "size" } },
        // "Bb", "AÇ" and "@Ĭ" share one string hash, as do their concatenations.
        { "Bb;A&#199;;Bb@&#300;;@&#300;;A&#199;;Bb@&#300;;@&#300;Bb",
          { "Bb", juce::String::fromUTF8 ("A\xc3\x87"), juce::String::fromUTF8 ("Bb@\xc4\xac"), juce::String::fromUTF8 ("@\xc4\xac"),
            juce::String::fromUTF8 ("@\xc4\xac") + "Bb" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.locked);
        restore (*processor, blobOf (juce::String ("<Novu lockedParams=\"") + c.locked + "\"/>"));
        EXPECT_EQ (processor->lockedParameterIds, c.expected);
        // The saved list is the deduplicated one, joined with semicolons.
        EXPECT_EQ (xmlOf (saveState (*processor))->getStringAttribute ("lockedParams"), c.expected.joinIntoString (";"));
    }
}

TEST (HostState, AStateAtAnyLimitIsWrittenSoThatItRestoresWithEveryValue)
{
    namespace limits = vl::pluginCore::storedXmlLimits;
    novu::test::ScopedDataRoot dataRoot;

    // A state that sets "size" to 33 and holds `count` of something, counted over the whole text.
    using TextOf = std::function<void (juce::MemoryOutputStream&, int count)>;

    struct Case
    {
        const char* name;
        int limit; ///< of the count, which a state one beyond is refused for; 0 for none
        TextOf textOf;
    };

    // Around what another version keeps inside the parameter state: three elements and four
    // attributes, of seven names.
    static constexpr const char* head = "<Novu pluginEditorWidth=\"1100\" pluginEditorHeight=\"478\"><PARAMS><PARAM id=\"size\" value=\"33\"/>";
    // Closes PARAMS and the root after whatever the generator writes.
    static constexpr const char* tail = "</PARAMS></Novu>";

    // Wraps a generator so its content stands between the size parameter and the closing tags,
    // inside PARAMS.
    const auto insideParameters = [] (std::function<void (juce::MemoryOutputStream&, int)> foreign) {
        return [foreign] (juce::MemoryOutputStream& out, int count) {
            out << head;
            foreign (out, count);
            out << tail;
        };
    };

    const Case cases[] = {
        // Elements of another version, kept in the parameter state, and the parameters' own
        // elements that the state adds for those it lacks.
        { "as many elements as a state holds", limits::mostElements, insideParameters ([] (juce::MemoryOutputStream& out, int count) {
              // Starts at 3 because head already holds three elements, so the whole text has count
              // elements.
              for (int i = 3; i < count; ++i)
                  out << "<x/>";
          }) },
        { "as many attributes as a state holds", limits::mostAttributes, insideParameters ([] (juce::MemoryOutputStream& out, int count) {
              // Head holds four attributes, two on the root and two on PARAM, so count minus four
              // are left to write, spread over elements of at most the per-element maximum.
              for (int left = count - 4; left > 0;)
              {
                  out << "<x";

                  // With five attributes left and room for two per element, this writes elements
                  // holding two, two and one.
                  for (int a = 0; a < limits::mostAttributesPerElement && left > 0; ++a, --left)
                      out << " a" << a << "=\"\"";

                  out << "/>";
              }
          }) },
        { "as many names as a state holds", limits::mostDistinctNames, insideParameters ([] (juce::MemoryOutputStream& out, int count) {
              // Seven names are already used by head: the two tags and the five attribute names;
              // each n element adds one new name.
              for (int i = 7; i < count; ++i)
                  out << "<n" << i << "/>";
          }) },
        { "as many bytes as a state holds", (int) vl::pluginCore::PresetsManager::largestPresetFileSize,
          insideParameters ([] (juce::MemoryOutputStream& out, int count) {
              const juce::String start ("<x a=\""), end ("\"/>");
              // around counts every byte that is not padding, so count minus around letters make
              // the whole text exactly count bytes long.
              const auto around = std::strlen (head) + std::strlen (tail) + (size_t) start.length() + (size_t) end.length();
              out << start;
              out.writeRepeatedByte ('A', (size_t) count - around);
              out << end;
          }) },
        // One id a million times and more, up to what a state may hold; written again with the
        // parameters' own elements, such a state came to 4,194,892 bytes.
        { "a locked id repeated as often as a state holds", (int) vl::pluginCore::PresetsManager::largestPresetFileSize,
          [] (juce::MemoryOutputStream& out, int count) {
              const juce::String start ("<Novu lockedParams=\""), end ("dry\"><PARAMS><PARAM id=\"size\" value=\"33\"/></PARAMS></Novu>");
              // room is the space left between start and end; room/4 copies of the four-byte
              // "wet;" fill it, and room%4 spaces after the document make up the rest, so room 10
              // gives two copies and two spaces.
              const auto room = count - start.length() - end.length();
              out << start;

              for (int i = 0; i < room / 4; ++i)
                  out << "wet;";

              out << end;
              out.writeRepeatedByte (' ', (size_t) (room % 4)); // after the document, where spaces may stand
          } },
        // The writer writes every character beyond ASCII as a reference: two bytes become six.
        { "locked ids that the writer makes longer", 0, [] (juce::MemoryOutputStream& out, int) {
             out << "<Novu lockedParams=\"wet";

             // Each entry holds eight two-byte characters, 16 bytes that the writer turns into 48;
             // with no limit given, no one-beyond check runs for this case.
             for (int i = 0; i < 100000; ++i)
                 out << ";" << juce::String (juce::CharPointer_UTF8 ("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9")) << i;

             out << "\"><PARAMS><PARAM id=\"size\" value=\"33\"/></PARAMS></Novu>";
         } },
    };

    const auto stateOf = [] (const TextOf& textOf, int count) {
        juce::MemoryOutputStream text;
        textOf (text, count);
        // Frames the generated text, which need not be a document, without any closing zero byte.
        return blobAround (text.getData(), text.getDataSize());
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Used: values, an editor size, a lock, an edited preset.
        auto processor = novu::test::makeCoreTestProcessor();
        // A processor in use, so a restore that dropped any part of the state would show.
        processor->setPlain ("size", 10.0f);
        processor->setPlain ("wet", -20.0f);
        processor->editorWidth = 1000;
        processor->editorHeight = 500;
        processor->lockedParameterIds = { "dry" };
        processor->presetsManager.setCurrentPreset (processor->presetsManager.folders.userFolder.getChildFile ("Mine.vlpreset"));
        processor->presetsManager.setDirty (true);

        // Cases with no limit skip the one-beyond check.
        if (c.limit > 0)
        {
            // One more is refused: the state holds as much as a state may.
            restore (*processor, stateOf (c.textOf, c.limit + 1));
            EXPECT_FLOAT_EQ (processor->getPlain ("size"), 10.0f);
        }

        // For the case without a limit, count is 0, which its generator ignores.
        restore (*processor, stateOf (c.textOf, c.limit));
        ASSERT_FLOAT_EQ (processor->getPlain ("size"), 33.0f);

        // The preset's edit mark either way: restoring values marks the target's preset edited, so
        // a state that lost the mark would bring a clean preset back edited.
        for (const auto edited : { true, false })
        {
            SCOPED_TRACE (edited ? "preset edited" : "preset saved");
            processor->presetsManager.setDirty (edited);

            const auto state = saveState (*processor);
            // The processor's own saved state must be readable within the same limits, or a state
            // it writes could not be restored.
            const auto readBack = vl::pluginCore::readHostStateXml (state.getData(), (int) state.getSize());
            EXPECT_NE (readBack, nullptr) << state.getSize() << " bytes";

            if (readBack == nullptr)
                continue;

            auto target = novu::test::makeCoreTestProcessor();
            // The target starts from other values, so the restore has to change them.
            target->setPlain ("size", 90.0f);
            target->setPlain ("wet", -50.0f);
            restore (*target, state);

            // Normalized values are compared parameter by parameter in index order.
            for (int i = 0; i < processor->getParameters().size(); ++i)
                EXPECT_EQ (target->getParameters()[i]->getValue(), processor->getParameters()[i]->getValue()) << processor->getParameters()[i]->getName (100);

            juce::StringArray lockedParameters;

            // The expected locks: ids that name a parameter, each once, in the order they first
            // stand.
            for (const auto& id : processor->lockedParameterIds)
                if (processor->parameters.getParameter (id) != nullptr)
                    lockedParameters.addIfNotAlreadyThere (id);

            EXPECT_EQ (target->lockedParameterIds, lockedParameters);
            EXPECT_EQ (target->editorWidth, processor->editorWidth);
            EXPECT_EQ (target->editorHeight, processor->editorHeight);
            EXPECT_EQ (target->presetsManager.getCurrentPreset(), processor->presetsManager.getCurrentPreset());
            // The edit mark must come back as saved, not as the restore's own changes would set
            // it.
            EXPECT_EQ (target->presetsManager.isDirty(), edited);
        }
    }
}

#if ! JUCE_WINDOWS
TEST (HostState, ACurrentPresetWhoseFileNameIsNotUtf8KeepsEveryValueOfTheState)
{
    novu::test::ScopedDataRoot dataRoot;
    const auto makeNovuProcessor = [] {
        // The real plug-in rather than the test processor, so all of its parameters go through the
        // state.
        std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
        return std::unique_ptr<NovuAudioProcessor> (dynamic_cast<NovuAudioProcessor*> (plugin.release()));
    };

    auto source = makeNovuProcessor();
    const auto& folders = source->presetsManager.folders;

    // Linux takes any bytes in a file name. These decode to a surrogate and to a number beyond
    // Unicode, which the framework writes as the references "&#55296;" and "&#2097151;".
    const auto path = folders.userFolder.getFullPathName().toStdString() + "/Warm \xed\xa0\x80 \xf7\xbf\xbf\xbf.vlpreset";
    // The preset file holds the processor's own parameter document.
    const auto presetText = source->createStateXml()->toString().toStdString();
    // POSIX calls pass the name's bytes to the file system unchanged; O_EXCL makes the open fail
    // if the file already exists.
    const auto fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE (fd, 0);
    EXPECT_EQ (::write (fd, presetText.data(), presetText.size()), (ssize_t) presetText.size());
    ::close (fd);

    // Found as the presets menu finds it, and loaded.
    const vl::pluginCore::PresetFolderTree tree ({ folders.userFolder },
                                                 [&] (const juce::String& name) { return source->presetsManager.isPresetFileName (name); });
    // The folder is scanned with the same file-name check the presets manager uses, and must yield
    // this one file.
    ASSERT_NE (tree.getRoot (0), nullptr);
    ASSERT_EQ (tree.getRoot (0)->entries.size(), 1u);
    const auto preset = tree.getRoot (0)->entries.front().file;
    ASSERT_TRUE (source->presetsManager.loadPreset (preset));
    ASSERT_EQ (source->presetsManager.getCurrentPreset(), preset);

    // Every parameter away from its default, at the far end of its range.
    const auto& parameters = source->getParameters();
    ASSERT_EQ (parameters.size(), 24);

    for (auto* parameter : parameters)
        parameter->setValueNotifyingHost (parameter->getDefaultValue() < 0.5f ? 1.0f : 0.0f);

    const auto state = saveState (*source);
    // Skips the eight header bytes and the closing zero byte, leaving only the text.
    const auto stateText = juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8, (int) state.getSize() - 9);
    // Both references must appear, showing the name was written in that form.
    ASSERT_TRUE (stateText.contains ("&#55296;") && stateText.contains ("&#2097151;")) << stateText;

    auto target = makeNovuProcessor();
    restore (*target, state);

    // Every parameter's value must survive, whatever becomes of the preset reference.
    for (int i = 0; i < parameters.size(); ++i)
        EXPECT_EQ (target->getParameters()[i]->getValue(), parameters[i]->getValue()) << parameters[i]->getName (100);

    // Either no current preset or the stored name as read, with the replacement character.
    const auto restoredPreset = target->presetsManager.getCurrentPreset();
    EXPECT_TRUE (restoredPreset == juce::File() || restoredPreset.getFileName().containsChar (0xfffd)) << restoredPreset.getFullPathName();
}
#endif
