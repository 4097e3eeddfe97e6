// Loading and saving presets, the dirty flag, the save dialogue's folder memory and bad presets.

#include "support/CoreTestProcessor.h"
#include "support/DamagedDocuments.h"
#include "support/FolderSnapshot.h"
#include "support/FolderWatch.h"
#include "support/MessageLoop.h"
#include "support/ParameterStateProcessor.h"
#include "support/ScopedDataRoot.h"
#include "support/SpecialFiles.h"
#include "support/UnprivilegedFileAccess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using novu::test::CoreTestProcessor;

namespace
{
// Fixture shared by every test: a processor made under a scoped data root, its presets manager,
// and two recording listeners whose entries in `log` show which notifications arrived and in what
// order.
struct PresetsFixture : ::testing::Test
{
    // Declared first, so it is constructed before the processor and destroyed after it, as C++
    // builds members in declaration order and destroys them in reverse.
    novu::test::ScopedDataRoot dataRoot;
    std::unique_ptr<CoreTestProcessor> processor = novu::test::makeCoreTestProcessor();
    // A reference into the processor, so it stays valid only while `processor` holds the same
    // object.
    vl::pluginCore::PresetsManager& presets = processor->presetsManager;
    // Declared before the listeners that write into it, so it already exists when they are
    // constructed with a reference to it.
    juce::StringArray log;
    // Both prefix their entries with their name. The expected logs show "second" before "first",
    // so the manager calls the listener added last first.
    novu::test::RecordingPresetsListener first { "first", log }, second { "second", log };

    void SetUp() override
    {
        // The order of these two calls sets the order checked in every expected log, where
        // "second" comes first.
        presets.addListener (&first);
        presets.addListener (&second);
    }

    void TearDown() override
    {
        // Removed before the members are destroyed, so the manager holds no pointer to a listener
        // that no longer exists.
        presets.removeListener (&first);
        presets.removeListener (&second);
    }

    /** A preset of this plug-in with the given size, saved by another instance. */
    juce::File makePreset (const juce::File& file, float size)
    {
        // A separate instance writes the file, so this fixture's processor, dirty flag, listeners
        // and reset request are all left untouched by making a preset.
        auto other = novu::test::makeCoreTestProcessor();
        other->setPlain ("size", size);
        // A fixed value other than `size`, so a test can check that a load set more than the one
        // parameter it varies.
        other->setPlain ("wet", -33.0f);
        // Lets callers pass paths inside subfolders that do not exist yet, such as
        // Deep/LOUD.VLPRESET.
        file.getParentDirectory().createDirectory();
        other->presetsManager.savePreset (file, false);
        return file;
    }

    // True when the processor had requested a reset since the last call. Each call consumes the
    // request, so later checks start from a clean state.
    bool consumeReset() { return novu::test::consumeReset (*processor); }

    /** Current.vlpreset (size 64) in the user folder, loaded and then edited (size 70), with the
        listeners' log and the reset request cleared: what a refused load must leave as it is. */
    juce::File loadEditedPreset()
    {
        // The size of 64 comes from the file and the 70 from the live edit.
        // `expectEditedPresetKept` tells a refused load apart from an accepted one by these two
        // values.
        const auto current = makePreset (presets.folders.userFolder.getChildFile ("Current.vlpreset"), 64.0f);
        presets.loadPreset (current);
        processor->setPlain ("size", 70.0f);
        // Discards the reset that the load above requested, so that `expectEditedPresetKept` sees
        // only a reset caused by the load under test.
        consumeReset();
        log.clear();
        return current;
    }

    /** Nothing of a refused load reached the processor, the manager or its listeners. */
    void expectEditedPresetKept (const juce::File& current, const juce::String& trace = {})
    {
        // A refused load must not notify anyone, not even with a dirty change.
        EXPECT_TRUE (log.isEmpty()) << trace;
        EXPECT_EQ (presets.getCurrentPreset(), current) << trace;
        EXPECT_TRUE (presets.isDirty()) << trace;
        EXPECT_FLOAT_EQ (processor->getPlain ("size"), 70.0f) << trace;
        // A true result would mean the refused load still asked the processor to reset.
        EXPECT_FALSE (consumeReset()) << trace;
    }

    /** Each parameter whose value in the preset file is not its live value, as "id: file / live";
        "no parameters" when the file holds none. */
    juce::StringArray valuesTheFileLacks (const juce::File& preset) const
    {
        // A missing or unparsable file yields a null element, and the function then reports "no
        // parameters" instead of a list of differences.
        const auto xml = juce::parseXML (preset);
        const auto* params = xml != nullptr ? xml->getChildByName ("PARAMS") : nullptr;

        if (params == nullptr)
            return { "no parameters" };

        juce::StringArray differences;

        for (auto* parameter : processor->getParameters())
        {
            // A reference `dynamic_cast` throws std::bad_cast when a parameter has no ID, so that
            // case ends the test instead of being skipped.
            const auto& id = dynamic_cast<juce::AudioProcessorParameterWithID&> (*parameter).paramID;
            const auto* stored = params->getChildByAttribute ("id", id);
            // The plain value from the live processor, compared below with the value stored in the
            // file.
            const auto live = processor->getPlain (id);

            // An exact float comparison. For example, a file holding 64 while size is live at 70
            // adds "size: 64 / 70", and a PARAM without a value attribute shows "none".
            if (stored == nullptr || ! stored->hasAttribute ("value") || (float) stored->getDoubleAttribute ("value") != live)
                differences.add (id + ": " + (stored != nullptr ? stored->getStringAttribute ("value", "none") : "none") + " / " + juce::String (live));
        }

        // Empty when the file holds every live value, which the threading tests accept as proof
        // that a cleared dirty flag was correct.
        return differences;
    }

    // One alert as the manager would have shown it, kept so a test can check its title and its
    // text.
    struct Alert
    {
        juce::String title, message;
    };

    std::vector<Alert> alerts;

    void recordAlerts()
    {
        // Replaces the manager's alert launcher, so failures are recorded here and no dialogue
        // opens. Tests that expect alerts call this first.
        presets.setAlertLauncher ([this] (const juce::String& title, const juce::String& message) { alerts.push_back ({ title, message }); });
    }

    /** With an edit of `current` unsaved, `save` writes, replaces and removes nothing below the
        user folder, keeps the edit and the current preset, tells no listener, and alerts once,
        naming `file` and giving `reason`. */
    void expectSaveRefused (const juce::File& current, const std::function<void()>& save, const juce::File& file, const juce::String& reason)
    {
        const auto user = presets.folders.userFolder;
        // ASSERT in a helper returns only from the helper. The test goes on, but gtest has already
        // recorded the failure.
        ASSERT_TRUE (presets.loadPreset (current));
        // Makes the state dirty, so the checks below can show that a refused save leaves the flag
        // set.
        processor->setPlain ("size", 70.0f);
        // A snapshot taken before the save. Comparing it with one taken after shows whether any
        // file under the user folder was written, replaced or removed, including temporary files.
        const auto before = novu::test::snapshotOf (user);
        alerts.clear();
        log.clear();

        save();

        // Catches both a partial write and a leftover temporary file, because either one changes
        // the snapshot.
        EXPECT_EQ (novu::test::snapshotOf (user), before);
        EXPECT_TRUE (presets.isDirty());
        EXPECT_EQ (presets.getCurrentPreset(), current);
        EXPECT_TRUE (log.isEmpty());
        // Exactly one alert: a refusal that stayed silent, or one reported twice, fails here.
        ASSERT_EQ (alerts.size(), 1u);
        EXPECT_EQ (alerts[0].title, "Preset not saved");
        // The alert must name the file the user chose, which after an extension is added can
        // differ from the name typed.
        EXPECT_TRUE (alerts[0].message.contains (file.getFullPathName())) << alerts[0].message;
        EXPECT_TRUE (alerts[0].message.contains (reason)) << alerts[0].message;
    }
};

/** Lets no file of this process grow past a few bytes while it lives: a write then stores only part
    of what it was given, as on a disk that fills up during the write. */
struct ScopedFileSizeLimit
{
    ScopedFileSizeLimit()
    {
        // SIGXFSZ is ignored, so a write past RLIMIT_FSIZE returns an error instead of killing the
        // test process. The old handler is kept so it can be restored.
        previousHandler = std::signal (SIGXFSZ, SIG_IGN); // a write at the limit fails instead
        ::getrlimit (RLIMIT_FSIZE, &previous);
        auto limited = previous;
        // Only the soft limit changes: each file write past 64 bytes now fails. A preset saved
        // with the fixture's parameters is larger than this.
        limited.rlim_cur = 64;
        ::setrlimit (RLIMIT_FSIZE, &limited);
    }

    // Restores the limit before the signal handler, so a write at the limit cannot raise SIGXFSZ
    // while the signal is still ignored.
    ~ScopedFileSizeLimit()
    {
        ::setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};

/** Lets a thread wait until something is created in a folder (a save's temporary file). */
class FolderCreations
{
public:
    // Watches only for creations in this one folder, which is where the manager's save makes its
    // temporary file.
    explicit FolderCreations (const juce::File& folder) : watch (folder, novu::test::FolderWatch::Events::creations) {}

    // A negative descriptor means the watch could not be set up. Callers check this before relying
    // on `waitForNext`.
    bool isWatching() const noexcept { return watch.getDescriptor() >= 0; }

    /** Waits for the next creation that has not been waited for; false when none came before
        the ceiling, a safety net. */
    bool waitForNext()
    {
        // Creations already drained but not yet waited for are used up first, one per call. If two
        // came in one drain, the second call returns without polling.
        while (pending == 0)
        {
            pollfd readable { watch.getDescriptor(), POLLIN, 0 };

            // Blocks until the watch descriptor is readable or the ceiling passes. A timeout (0)
            // or an error (−1) both give false.
            if (::poll (&readable, 1, novu::test::messageWaitCeilingMs) <= 0)
                return false;

            // A single drain may report several creations, and all of them are added to `pending`.
            pending += watch.drain();
        }

        --pending;
        return true;
    }

private:
    novu::test::FolderWatch watch;
    int pending = 0;

    JUCE_DECLARE_NON_COPYABLE (FolderCreations)
};
} // namespace

// A load clears the dirty flag before it reports the load: every listener hears `dirty:0` first,
// then `loaded`.
TEST_F (PresetsFixture, LoadingClearsDirtyThenTellsTheLoadLastListenerFirst)
{
    const auto preset = makePreset (presets.folders.userFolder.getChildFile ("Warm.vlpreset"), 12.0f);

    // Makes the state dirty, so the load below has a dirty flag to clear.
    processor->setPlain ("size", 90.0f);
    log.clear();

    presets.loadPreset (preset);
    EXPECT_EQ (log, juce::StringArray ({ "second:dirty:0", "first:dirty:0", "second:loaded:Warm.vlpreset", "first:loaded:Warm.vlpreset" }));
    EXPECT_EQ (presets.getCurrentPreset(), preset);
    EXPECT_FALSE (presets.isDirty());
    EXPECT_FLOAT_EQ (processor->getPlain ("size"), 12.0f);
    // A successful load asks the processor to reset.
    EXPECT_TRUE (consumeReset());

    log.clear();
    // Loading the same file again while the state is clean reports only `loaded`: a dirty
    // notification is sent only when the flag actually changes.
    presets.loadPreset (preset);
    EXPECT_EQ (log, juce::StringArray ({ "second:loaded:Warm.vlpreset", "first:loaded:Warm.vlpreset" }));
}

TEST_F (PresetsFixture, PresetFilesHoldTheStateDocumentOnly)
{
    // Editor size, locked parameter IDs and current preset are all set, so the file can be checked
    // for which of them it stores: only the editor size.
    processor->editorWidth = 1000;
    processor->editorHeight = 435;
    processor->lockedParameterIds = { "wet" };
    const auto file = presets.folders.userFolder.getChildFile ("Doc.vlpreset");
    presets.savePreset (file, false);

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml"));
    // The saved file uses CRLF line endings.
    EXPECT_TRUE (text.contains ("\r\n"));

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Novu");
    EXPECT_EQ (xml->getIntAttribute ("pluginEditorWidth"), 1000);
    // Parameter locks are a setting of this instance and are not written into presets.
    EXPECT_FALSE (xml->hasAttribute ("lockedParams"));
    EXPECT_EQ (xml->getChildByName ("lastPreset"), nullptr);
    EXPECT_NE (xml->getChildByName ("PARAMS"), nullptr);

    // A preset without a size forgets the remembered one.
    const auto plain = makePreset (presets.folders.userFolder.getChildFile ("Plain.vlpreset"), 1.0f);
    presets.loadPreset (plain);
    // −1 here means the size remembered from the earlier save was cleared, not kept.
    EXPECT_EQ (processor->editorWidth, -1);
    EXPECT_EQ (processor->editorHeight, -1);
}

TEST_F (PresetsFixture, SaveOnlyClearsDirtyWhileSaveAsReloadsTheFile)
{
    // Locks `wet` and `dry`, so the reload done by "save as" below must leave wet at −2.
    processor->lockedParameterIds = { "wet", "dry" };
    processor->setPlain ("wet", -2.0f);
    processor->setPlain ("size", 20.0f);
    const auto preset = presets.folders.userFolder.getChildFile ("Mine.vlpreset");
    presets.savePreset (preset, false);
    EXPECT_FALSE (presets.isDirty());
    // Discards the reset and the log entries of this first save, so the checks below see only what
    // "Save" and "Save as" do.
    consumeReset();
    log.clear();

    // "Save": no reload, no reset, only the dirty flag.
    processor->setPlain ("size", 30.0f);
    presets.saveCurrentPreset();
    // The edit sets the flag (dirty:1) and the save clears it (dirty:0). No `loaded` entry
    // appears, because "Save" does not reload the file.
    EXPECT_EQ (log, juce::StringArray ({ "second:dirty:1", "first:dirty:1", "second:dirty:0", "first:dirty:0" }));
    EXPECT_FALSE (consumeReset());
    // Looks for an attribute value that begins with 30, which shows the edit reached the file.
    EXPECT_TRUE (preset.loadFileAsString().contains ("\"30"));

    // "Save as" into a subfolder: reloads, resets, keeps the locks, remembers the folder.
    const auto subfolder = presets.folders.userFolder.getChildFile ("Sub");
    subfolder.createDirectory();
    log.clear();
    processor->setPlain ("size", 40.0f);
    presets.saveChosenFile (subfolder.getChildFile ("Copy.vlpreset"));
    EXPECT_TRUE (log.contains ("first:loaded:Copy.vlpreset"));
    EXPECT_TRUE (consumeReset());
    // Still −2 after the reload because wet is locked. Size keeps the unsaved 40, because that
    // value was written into Copy.vlpreset before it was loaded back.
    EXPECT_FLOAT_EQ (processor->getPlain ("wet"), -2.0f);
    EXPECT_FLOAT_EQ (processor->getPlain ("size"), 40.0f);
    // Copy.vlpreset is inside the user folder, so its folder becomes where the next save dialogue
    // starts.
    EXPECT_EQ (presets.getLastSaveFolder(), subfolder);
    EXPECT_EQ (presets.getCurrentPreset(), subfolder.getChildFile ("Copy.vlpreset"));

    // Elsewhere: saved, but the start folder stays; a cancelled dialogue does nothing.
    const auto elsewhere = dataRoot.getRoot().getChildFile ("Exported.vlpreset");
    presets.saveChosenFile (elsewhere);
    EXPECT_TRUE (elsewhere.existsAsFile());
    // A save outside the user folder becomes the current preset, but the remembered start folder
    // stays on the subfolder.
    EXPECT_EQ (presets.getLastSaveFolder(), subfolder);

    log.clear();
    // An empty File is what a cancelled dialogue passes back: no notification, and the current
    // preset stays the same.
    presets.saveChosenFile (juce::File());
    EXPECT_TRUE (log.isEmpty());
    EXPECT_EQ (presets.getCurrentPreset(), elsewhere);
}

TEST_F (PresetsFixture, SaveCurrentWithoutAnExistingFileWritesNothingAndSaysWhy)
{
    recordAlerts();
    // With no current preset, "Save" does nothing and shows no alert.
    presets.saveCurrentPreset();
    EXPECT_EQ (presets.getCurrentPreset(), juce::File());
    EXPECT_TRUE (alerts.empty()) << "no current preset: nothing to tell";

    const auto vanished = presets.folders.userFolder.getChildFile ("Gone.vlpreset");
    // Points the current preset at a file that was never written, so "Save" has to refuse instead
    // of creating the file.
    presets.setCurrentPreset (vanished);
    presets.setDirty (true);
    presets.saveCurrentPreset();
    // Refused, not recreated: the file still does not exist and the edit stays marked as dirty.
    EXPECT_FALSE (vanished.exists());
    EXPECT_TRUE (presets.isDirty());
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_TRUE (alerts[0].message.contains (vanished.getFullPathName())) << alerts[0].message;
    EXPECT_TRUE (alerts[0].message.contains ("no longer exists")) << alerts[0].message;

    presets.setCurrentPreset (presets.folders.userFolder); // a folder is not a preset
    // Refused with a second alert, and the folder is not replaced by a file.
    presets.saveCurrentPreset();
    EXPECT_TRUE (presets.folders.userFolder.isDirectory());
    EXPECT_EQ (alerts.size(), 2u);
}

TEST_F (PresetsFixture, PresetFilesAndFoldersContainingThem)
{
    const auto folder = presets.folders.userFolder.getChildFile ("Bank");
    folder.createDirectory();
    // An empty folder counts as containing no presets.
    EXPECT_FALSE (presets.folderContainsPresets (folder));

    const auto hidden = makePreset (folder.getChildFile (".Hidden.vlpreset"), 1.0f);
    // A name that begins with a dot marks a hidden file, which is not a preset even with the right
    // extension and valid contents.
    EXPECT_FALSE (presets.isPresetFile (hidden));
    EXPECT_FALSE (presets.folderContainsPresets (folder));

    const auto upper = makePreset (folder.getChildFile ("Deep").getChildFile ("LOUD.VLPRESET"), 1.0f);
    // The extension matches in any case, and the folder search goes into subfolders: LOUD.VLPRESET
    // sits in Deep, one level down.
    EXPECT_TRUE (presets.isPresetFile (upper));
    EXPECT_TRUE (presets.folderContainsPresets (folder));

    EXPECT_FALSE (presets.isPresetFile (juce::File()));
    EXPECT_FALSE (presets.isPresetFile (folder.getChildFile ("Missing.vlpreset")));
    // Valid preset contents under another extension are still not a preset file, so the check
    // looks at the name as well as the contents.
    EXPECT_FALSE (presets.isPresetFile (makePreset (folder.getChildFile ("Other.xml"), 1.0f)));
    EXPECT_FALSE (presets.folderContainsPresets (presets.folders.userFolder.getChildFile ("NoSuchFolder")));
}

TEST_F (PresetsFixture, BadPresetsChangeNothing)
{
    const auto folder = presets.folders.userFolder;
    juce::MemoryBlock binary (2048);
    // The fixed seed of 3 gives the same 2048 bytes on every run, so a failure can be reproduced.
    juce::Random (3).fillBitsRandomly (binary.getData(), binary.getSize());
    // Only the text is kept. The file is overwritten by "Current.vlpreset" below, which then
    // becomes the preset that bad loads must leave alone.
    const auto good = makePreset (folder.getChildFile ("Good.vlpreset"), 12.0f).loadFileAsString();

    struct Case
    {
        const char* name;
        std::function<void (const juce::File&)> write;
    };

    // Each case writes one kind of bad file, or no file at all for "missing". The loop below loads
    // each one and expects nothing to change.
    const Case cases[] = {
        { "missing", [] (const juce::File&) {} },
        { "empty", [] (const juce::File& f) { f.create(); } },
        { "truncated", [&] (const juce::File& f) { f.replaceWithText (good.substring (0, good.length() / 2)); } },
        { "binary", [&] (const juce::File& f) { f.replaceWithData (binary.getData(), binary.getSize()); } },
        { "another product", [] (const juce::File& f) { f.replaceWithText ("<Other><PARAMS><PARAM id=\"size\" value=\"1\"/></PARAMS></Other>"); } },
        { "huge", [&] (const juce::File& f) {
             juce::FileOutputStream out (f);
             // The good preset up to its closing tag, followed by padding, so the file remains
             // well-formed XML and is refused only for its size.
             out.writeText (good.upToLastOccurrenceOf ("</Novu>", false, false), false, false, nullptr);
             // 5 + 65,536 + 5 = 65,546 bytes per comment, and 80 of them add 5,243,680 bytes in
             // total.
             const juce::String padding = "<!-- " + juce::String::repeatedString ("x", 1 << 16) + " -->\n";
             for (int i = 0; i < 80; ++i)
                 out.writeText (padding, false, false, nullptr);
             out.writeText ("</Novu>", false, false, nullptr);
         } },
        { "a folder", [] (const juce::File& f) { f.createDirectory(); } },
    };

    const auto current = folder.getChildFile ("Current.vlpreset");
    makePreset (current, 64.0f);
    presets.loadPreset (current);
    // The edit leaves the state dirty at size 70. Each refused load below must keep this exact
    // state.
    processor->setPlain ("size", 70.0f);
    consumeReset();

    for (const auto& c : cases)
    {
        // Each case writes to its own file name, so no case reads a file left behind by another.
        const auto file = folder.getChildFile (juce::String ("Bad ") + c.name + ".vlpreset");
        c.write (file);
        // Cleared before each load, so a notification can be traced to the case that caused it.
        log.clear();

        presets.loadPreset (file);

        EXPECT_TRUE (log.isEmpty()) << c.name;
        EXPECT_EQ (presets.getCurrentPreset(), current) << c.name;
        EXPECT_TRUE (presets.isDirty()) << c.name;
        EXPECT_FLOAT_EQ (processor->getPlain ("size"), 70.0f) << c.name;
        EXPECT_FALSE (consumeReset()) << c.name;
    }

    // Saving afterwards still writes the user's own preset, not one of the bad files.
    presets.saveCurrentPreset();
    // The current preset is still Current.vlpreset, so it receives the 70. The bad file beside it
    // keeps its own text.
    EXPECT_TRUE (current.loadFileAsString().contains ("\"70"));
    EXPECT_TRUE (folder.getChildFile ("Bad another product.vlpreset").loadFileAsString().startsWith ("<Other>"));
}

TEST_F (PresetsFixture, DamagedDocumentsLoadNothing)
{
    // Current.vlpreset at size 64, edited to 70, with the log and the reset request cleared.
    const auto current = loadEditedPreset();

    for (const auto& document : novu::test::damagedDocuments())
    {
        const auto file = presets.folders.userFolder.getChildFile (document.name + ".vlpreset");
        // Fails the test at once if a document cannot be written, so a refused load is never
        // credited to a file that does not exist.
        ASSERT_TRUE (file.replaceWithText (document.text, false, false, nullptr));

        // The return value has to say the load was refused, not only leave the state unchanged.
        EXPECT_FALSE (presets.loadPreset (file)) << document.name;
        expectEditedPresetKept (current, document.name);
    }
}

TEST_F (PresetsFixture, APresetWithTextBeyondAsciiInUtf8Loads)
{
    // A preset edited by hand or by another tool may hold UTF-8 text as it is, not as entities.
    const auto file = presets.folders.userFolder.getChildFile ("Edited.vlpreset");
    const auto saved = makePreset (file, 12.0f).loadFileAsString();
    // Inserts a comment of raw multi-byte UTF-8 just before PARAMS. The saved text is otherwise
    // unchanged.
    const auto edited = saved.replaceFirstOccurrenceOf ("<PARAMS>", juce::String::fromUTF8 ("<!-- Zo\xc3\xab, \xce\xa9, \xe5\xa3\xb0 --><PARAMS>"));
    // Makes sure the marker was found, otherwise the test would only load an unedited preset.
    ASSERT_NE (edited, saved);
    // Written as raw UTF-8 bytes, so the non-ASCII text reaches the file exactly as given and is
    // not turned into character references.
    file.replaceWithData (edited.toRawUTF8(), edited.getNumBytesAsUTF8());

    presets.loadPreset (file);

    EXPECT_EQ (presets.getCurrentPreset(), file);
    EXPECT_FLOAT_EQ (processor->getPlain ("size"), 12.0f);
    // Wet was set to −33 by `makePreset`, so this shows that parameters after the inserted comment
    // were read too.
    EXPECT_FLOAT_EQ (processor->getPlain ("wet"), -33.0f);
}

TEST_F (PresetsFixture, ListenersHearLoadsMadeOnAHostThreadOnlyOnTheMessageThread)
{
    /** Counts the calls that arrive on any thread but the message thread. */
    struct ThreadCheck : vl::pluginCore::PresetsManager::Listener
    {
        void presetLoaded (vl::pluginCore::PresetsManager&, const juce::File&) override { check(); }
        void presetDirtyChanged (vl::pluginCore::PresetsManager&, bool) override { check(); }
        void currentPresetChanged (vl::pluginCore::PresetsManager&) override { check(); }

        void check()
        {
            if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
                ++callsOffTheMessageThread;
        }

        // Atomic because `check` can run on the host thread as well as the message thread.
        std::atomic<int> callsOffTheMessageThread { 0 };
    };

    ThreadCheck threadCheck;
    // Added after `first` and `second`, so it does not appear in `log`. It only counts calls that
    // arrive on the wrong thread.
    presets.addListener (&threadCheck);

    const auto warm = makePreset (presets.folders.userFolder.getChildFile ("Warm.vlpreset"), 12.0f);
    const auto cold = makePreset (presets.folders.userFolder.getChildFile ("Cold.vlpreset"), 34.0f);

    juce::XmlElement oldForm ("Novu");
    // A host state holding only the lastPreset attribute makes setStateInformation load that
    // preset, as the expected log of this case shows.
    oldForm.setAttribute ("lastPreset", cold.getFullPathName());
    juce::MemoryBlock oldState;
    // Wraps the XML in the framework's binary form, the same form a host passes to
    // setStateInformation.
    juce::AudioProcessor::copyXmlToBinary (oldForm, oldState);

    struct Case
    {
        const char* what;
        std::function<void()> onHostThread;
        juce::StringArray heard;
    };

    const Case cases[] = {
        { "a preset load", [&] { presets.loadPreset (warm); }, { "second:dirty:0", "first:dirty:0", "second:loaded:Warm.vlpreset", "first:loaded:Warm.vlpreset" } },
        { "a host state of the old attribute form", [&] { processor->setStateInformation (oldState.getData(), (int) oldState.getSize()); }, { "second:dirty:0", "first:dirty:0", "second:loaded:Cold.vlpreset", "first:loaded:Cold.vlpreset" } },
    };

    for (const auto& c : cases)
    {
        // Each case starts from a dirty state at 90, so the expected log includes the flag being
        // cleared.
        processor->setPlain ("size", 90.0f);
        log.clear();

        std::thread host (c.onHostThread);
        // Joined before the checks, so the host call has finished and anything it queued is
        // pending.
        host.join();

        // Nothing has been heard yet: the notifications are held until the message loop runs.
        EXPECT_TRUE (log.isEmpty()) << c.what;
        EXPECT_NE (processor->getPlain ("size"), 90.0f) << c.what; // applied at once all the same

        novu::test::runMessageLoop();
        // Compared as joined strings, so a mismatch prints both complete sequences in the order
        // they were heard.
        EXPECT_EQ (log.joinIntoString (", "), c.heard.joinIntoString (", ")) << c.what;
    }

    // Includes every callback `threadCheck` received during both cases.
    EXPECT_EQ (threadCheck.callsOffTheMessageThread, 0);
    presets.removeListener (&threadCheck);
}

TEST_F (PresetsFixture, SaveAsOpensTheSaveDialogueWhereTheLastSaveIntoTheUserFolderWas)
{
    using Options = vl::pluginCore::PresetsManager::SaveDialogueOptions;
    std::vector<Options> opened;
    std::function<void (const juce::File&)> answer;

    // Stands in for the dialogue: it records the options and keeps the callback, so calling
    // `answer` later acts as the user choosing a file.
    presets.setSaveDialogueLauncher ([&] (const Options& options, std::function<void (const juce::File&)> onChosen) {
        opened.push_back (options);
        answer = std::move (onChosen);
    });

    const auto user = presets.folders.userFolder;
    const auto pads = user.getChildFile ("Pads");
    pads.createDirectory();

    struct Step
    {
        const char* what;
        std::function<void()> before;
        // Steps run in order, and each expected start folder depends on the file chosen in the
        // step before it.
        juce::File chosen; // empty: cancelled
        juce::File expectedStart;
    };

    const Step steps[] = {
        { "first opening", [] {}, pads.getChildFile ("Soft.vlpreset"), user },
        { "after saving into a user subfolder", [] {}, dataRoot.getRoot().getChildFile ("Export.vlpreset"), pads },
        { "after saving outside the user folder", [] {}, {}, pads },
        { "after cancelling", [&] { pads.deleteRecursively(); }, {}, user }, // the remembered folder is gone
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.before();
        opened.clear();
        // Calls the launcher above and does not wait for an answer; the choice arrives only when
        // `answer` is called below.
        presets.savePresetAs();

        ASSERT_EQ (opened.size(), 1u);
        EXPECT_EQ (opened[0].title, "save...");
        EXPECT_EQ (opened[0].pattern, "*.vlpreset");
        EXPECT_TRUE (opened[0].useNativeDialogue);
        EXPECT_EQ (opened[0].flags, 134); // save mode, files only, ask before overwriting
        EXPECT_EQ (opened[0].startFolder, step.expectedStart);

        const auto previous = presets.getCurrentPreset();
        // Adds 1 to whatever value the last step left, so every step saves a dirty state with a
        // value that differs from the file.
        const auto size = processor->getPlain ("size") + 1.0f; // a change: the state is dirty
        processor->setPlain ("size", size);
        log.clear();
        answer (step.chosen);

        // A cancelled choice must leave the current preset, the dirty flag and the log as they
        // were.
        if (step.chosen == juce::File())
        {
            EXPECT_TRUE (log.isEmpty());
            EXPECT_EQ (presets.getCurrentPreset(), previous);
            EXPECT_TRUE (presets.isDirty());
            continue;
        }

        // Written and loaded back: the file is the current, clean preset.
        EXPECT_TRUE (log.contains ("first:loaded:" + step.chosen.getFileName()));
        EXPECT_EQ (presets.getCurrentPreset(), step.chosen);
        EXPECT_FALSE (presets.isDirty());
        EXPECT_TRUE (consumeReset());

        // A fresh instance reads the file back, which shows the value was actually written and not
        // just kept in memory.
        auto reader = novu::test::makeCoreTestProcessor();
        reader->presetsManager.loadPreset (step.chosen);
        EXPECT_FLOAT_EQ (reader->getPlain ("size"), size);
    }
}

TEST_F (PresetsFixture, AFailedSaveChangesNoFileKeepsTheEditAndSaysWhichFileAndWhy)
{
    recordAlerts();
    const auto user = presets.folders.userFolder;
    const auto current = makePreset (user.getChildFile ("Current.vlpreset"), 64.0f);
    const auto vanished = user.getChildFile ("Vanished");
    // 234 letters plus ".vlpreset" (9 bytes) make 243 bytes.
    const auto tooLong = user.getChildFile (juce::String::repeatedString ("n", 243 - 9) + ".vlpreset"); // 243 bytes
    // 120 two-byte letters plus 9 bytes make 249 bytes in UTF-8 but only 129 characters. The
    // manager refuses it, so it counts the name's length in bytes.
    const auto tooLongInUtf8 = user.getChildFile (juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 120) + ".vlpreset");

    struct Case
    {
        const char* what;
        juce::File file;
        std::function<void()> save;
        juce::String reason;
    };

    // The size limit is set inside the lambda, so it applies only while that one save runs and is
    // removed before the helper takes its second snapshot.
    const Case cases[] = {
        { "Save on a disk that takes only part of the file", current, [&] { ScopedFileSizeLimit limit; presets.saveCurrentPreset(); }, "disk may be full" },
        { "Save as under a name of 243 bytes", tooLong, [&] { presets.saveChosenFile (tooLong); }, "name is too long" },
        { "Save as under a name of 120 two-byte letters", tooLongInUtf8, [&] { presets.saveChosenFile (tooLongInUtf8); }, "name is too long" },
        { "Save as into a folder deleted meanwhile", vanished.getChildFile ("New.vlpreset"), [&] { presets.saveChosenFile (vanished.getChildFile ("New.vlpreset")); }, "folder does not exist" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        expectSaveRefused (current, c.save, c.file, c.reason); // no file replaced, cut short or left behind
        // Besides the unchanged snapshot, no chosen file other than Current.vlpreset may exist
        // after a refusal.
        EXPECT_FALSE (c.file.exists() && c.file != current);
    }

    // A name that fits, long as it is, saves.
    const auto longName = user.getChildFile (juce::String::repeatedString ("n", 200) + ".vlpreset");
    alerts.clear();
    presets.saveChosenFile (longName);
    EXPECT_TRUE (alerts.empty());
    EXPECT_EQ (presets.getCurrentPreset(), longName);
    EXPECT_FALSE (presets.isDirty());
}

TEST_F (PresetsFixture, SavingIntoAReadOnlyFolderFailsWithTheSystemsReason)
{
    recordAlerts();
    const auto locked = presets.folders.userFolder.getChildFile ("Locked");
    const auto kept = makePreset (locked.getChildFile ("Kept.vlpreset"), 5.0f);
    const auto keptText = kept.loadFileAsString();
    // 0555 removes write permission from the folder, so no file can be created or replaced inside
    // it. Kept.vlpreset was written before this.
    ASSERT_EQ (::chmod (locked.getFullPathName().toRawUTF8(), 0555), 0);

    // Root ignores folder permissions. If the helper cannot drop them, the folder is made writable
    // again so cleanup can remove it, and the test is skipped.
    if (! novu::test::UnprivilegedFileAccess().permissionsHold())
    {
        ::chmod (locked.getFullPathName().toRawUTF8(), 0755);
        GTEST_SKIP() << "running as root without the right to act as another user: a read-only folder cannot be made to refuse a write";
    }

    // Covers both "Save" over an existing preset and "Save as" to a new name in the same folder.
    const juce::File targets[] = { kept, locked.getChildFile ("New.vlpreset") };

    for (const auto& target : targets)
    {
        SCOPED_TRACE (target.getFileName());
        // Reloads Kept before each target and edits it, so each save starts from the same dirty
        // state.
        presets.loadPreset (kept);
        processor->setPlain ("size", 70.0f);
        alerts.clear();
        log.clear();

        {
            // Root writes into any folder: the save runs as an unprivileged user would.
            novu::test::UnprivilegedFileAccess access;

            if (target == kept)
                presets.saveCurrentPreset();
            else
                presets.saveChosenFile (target);
        }

        EXPECT_EQ (kept.loadFileAsString(), keptText);
        // Still exactly one file, so a refused save left no temporary file behind.
        EXPECT_EQ (locked.findChildFiles (juce::File::findFiles, false).size(), 1);
        EXPECT_TRUE (presets.isDirty());
        EXPECT_EQ (presets.getCurrentPreset(), kept);
        EXPECT_TRUE (log.isEmpty());
        ASSERT_EQ (alerts.size(), 1u);
        EXPECT_TRUE (alerts[0].message.contains (target.getFullPathName())) << alerts[0].message;
        // The alert includes the system's message for EACCES, not a message of its own.
        EXPECT_TRUE (alerts[0].message.contains (std::strerror (EACCES))) << alerts[0].message;
    }

    ::chmod (locked.getFullPathName().toRawUTF8(), 0755);
}

TEST_F (PresetsFixture, SaveAsAddsTheExtensionOnlyWhenTheNameLacksIt)
{
    recordAlerts();
    const auto user = presets.folders.userFolder;

    struct Case
    {
        const char* typed;
        const char* written;
    };

    const Case cases[] = {
        { "myverb", "myverb.vlpreset" },
        { "my.verb", "my.verb.vlpreset" },
        { "Loud.VLPRESET", "Loud.VLPRESET" },
        { "Plain.vlpreset", "Plain.vlpreset" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // Each save starts from a dirty state, so the check that the flag is cleared afterwards
        // means something.
        processor->setPlain ("size", processor->getPlain ("size") + 1.0f);
        presets.saveChosenFile (user.getChildFile (c.typed));

        const auto written = user.getChildFile (c.written);
        EXPECT_EQ (presets.getCurrentPreset(), written);
        EXPECT_TRUE (written.existsAsFile());
        EXPECT_FALSE (presets.isDirty());

        if (juce::String (c.typed) != c.written)
        {
            // Where an extension was added, no file was also created under the typed name.
            EXPECT_FALSE (user.getChildFile (c.typed).exists());
        }
    }

    EXPECT_TRUE (alerts.empty());
    // One file for each of the four cases: none overwrote another, and no temporary file was left.
    EXPECT_EQ (user.findChildFiles (juce::File::findFiles, false).size(), 4);

    // The dialogue asked about replacing "Warm", not "Warm.vlpreset": that other file is kept.
    const auto other = makePreset (user.getChildFile ("Warm.vlpreset"), 3.0f);
    const auto otherText = other.loadFileAsString();
    const auto current = presets.getCurrentPreset();
    processor->setPlain ("size", 90.0f);
    log.clear();

    // "Warm" would become Warm.vlpreset, which exists already. The save is refused with an alert
    // naming that file.
    presets.saveChosenFile (user.getChildFile ("Warm"));

    EXPECT_EQ (other.loadFileAsString(), otherText);
    EXPECT_FALSE (user.getChildFile ("Warm").exists());
    EXPECT_EQ (presets.getCurrentPreset(), current);
    EXPECT_TRUE (presets.isDirty());
    EXPECT_TRUE (log.isEmpty());
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_TRUE (alerts[0].message.contains (other.getFullPathName()));
}

TEST_F (PresetsFixture, SpecialFilesNamedLikePresetsAreNeverRead)
{
    const auto folder = presets.folders.userFolder;
    // Current.vlpreset at size 64, edited to 70, is the state every refused load below must keep.
    const auto current = loadEditedPreset();

    const auto fifo = folder.getChildFile ("Fifo.vlpreset");
    ASSERT_TRUE (novu::test::makeFifo (fifo));
    // The load has to return without waiting for a writer to open the FIFO.
    EXPECT_TRUE (novu::test::finishesWithoutAWriter (fifo, [&] { EXPECT_FALSE (presets.loadPreset (fifo)); }));

    // Endless and sized 0, or empty: the size the system reports says nothing.
    for (const auto* device : { "/dev/zero", "/dev/null", "/dev/urandom" })
    {
        const auto link = folder.getChildFile (juce::File (device).getFileName() + ".vlpreset");
        // A symbolic link named like a preset that points at the device, so only the file's type
        // shows it is not a preset.
        ASSERT_TRUE (novu::test::makeSymbolicLink (device, link));
        EXPECT_FALSE (presets.loadPreset (link)) << device;
        EXPECT_FALSE (presets.isPresetFile (link)) << device;
    }

    EXPECT_FALSE (presets.isPresetFile (fifo));
    // None of the FIFO and device loads above changed the current preset, the state, the log or
    // the reset request.
    expectEditedPresetKept (current);

    // A link to a preset is a preset.
    const auto link = folder.getChildFile ("Link.vlpreset");
    // A relative link target, resolved against the link's own folder, so it points at
    // Current.vlpreset beside it.
    ASSERT_TRUE (novu::test::makeSymbolicLink ("Current.vlpreset", link));
    EXPECT_TRUE (presets.isPresetFile (link));
    EXPECT_TRUE (presets.loadPreset (link));
    // 64 is Current.vlpreset's stored size, so the link's target was read.
    EXPECT_FLOAT_EQ (processor->getPlain ("size"), 64.0f);
}

TEST_F (PresetsFixture, APresetOfExactlyTheReadLimitLoadsAndOneByteMoreLoadsNothing)
{
    const auto folder = presets.folders.userFolder;
    const auto sound = makePreset (folder.getChildFile ("Sound.vlpreset"), 12.0f).loadFileAsString();
    const auto current = loadEditedPreset();
    // The largest file size a preset may have and still load. The test writes files at this size
    // and one byte over it.
    constexpr auto limit = (size_t) vl::pluginCore::PresetsManager::largestPresetFileSize;

    // The preset as written, then spaces after its document element up to the size wanted: a
    // reader that cut the file at the limit would still find the whole document.
    auto paddedTo = [&sound] (const juce::File& file, size_t size) {
        // The copy starts with the preset's bytes and is then grown to `size`. The caller has to
        // pass a size no smaller than the preset itself.
        juce::MemoryBlock bytes (sound.toRawUTF8(), sound.getNumBytesAsUTF8());
        bytes.setSize (size);
        // Fills the added bytes, from the end of the text up to `size`, with spaces. For example,
        // a 1,000-byte preset padded to 1,010 gains ten spaces after its closing tag.
        std::memset (static_cast<char*> (bytes.getData()) + sound.getNumBytesAsUTF8(), ' ', size - sound.getNumBytesAsUTF8());
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    };

    const auto oneByteOver = paddedTo (folder.getChildFile ("Over.vlpreset"), limit + 1);
    // One byte over the limit is refused, even though the document ends well before the limit.
    EXPECT_FALSE (presets.loadPreset (oneByteOver));
    expectEditedPresetKept (current);

    const auto atTheLimit = paddedTo (folder.getChildFile ("AtTheLimit.vlpreset"), limit);
    // Exactly at the limit the file loads and its size of 12 replaces the edited 70.
    EXPECT_TRUE (presets.loadPreset (atTheLimit));
    EXPECT_EQ (presets.getCurrentPreset(), atTheLimit);
    EXPECT_FLOAT_EQ (processor->getPlain ("size"), 12.0f);
}

TEST_F (PresetsFixture, AFifoHoldingAWholePresetIsNeverLoaded)
{
    const auto folder = presets.folders.userFolder;
    const auto sound = makePreset (folder.getChildFile ("Sound.vlpreset"), 12.0f).loadFileAsString();
    const auto current = loadEditedPreset();

    const auto fifo = folder.getChildFile ("Pipe.vlpreset");
    ASSERT_TRUE (novu::test::makeFifo (fifo));

    // The test holds the reading end open, so the preset its writer sent stays in the pipe after
    // the writer has gone: read without looking, it would be a complete preset file.
    const auto held = ::open (fifo.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE (held, 0);
    // The non-blocking write open succeeds because a reader already holds the pipe. Without one it
    // would fail.
    const auto writer = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE (writer, 0);
    // The whole preset has to go into the pipe in one write, so it is complete there before the
    // load.
    EXPECT_EQ (::write (writer, sound.toRawUTF8(), sound.getNumBytesAsUTF8()), (ssize_t) sound.getNumBytesAsUTF8());
    ::close (writer);

    EXPECT_TRUE (novu::test::finishesWithoutAWriter (fifo, [&] { EXPECT_FALSE (presets.loadPreset (fifo)); }));
    ::close (held);

    expectEditedPresetKept (current);
}

TEST_F (PresetsFixture, SaveWritesOnlyPresetFilesAndSaysWhyNot)
{
    recordAlerts();
    const auto user = presets.folders.userFolder;
    const auto current = makePreset (user.getChildFile ("Current.vlpreset"), 64.0f);
    ASSERT_TRUE (user.getChildFile ("README.txt").replaceWithText ("my own notes"));
    ASSERT_TRUE (user.getChildFile ("Empty.vlpreset").createDirectory());
    // The folder Full.vlpreset holds a real preset, so a save onto it would overwrite a folder
    // with contents.
    makePreset (user.getChildFile ("Full.vlpreset").getChildFile ("Inside.vlpreset"), 5.0f);
    ASSERT_TRUE (novu::test::makeFifo (user.getChildFile ("Pipe.vlpreset")));
    ASSERT_TRUE (novu::test::makeSymbolicLink ("/dev/null", user.getChildFile ("Null.vlpreset")));

    struct Case
    {
        const char* what;
        juce::File written; // the file the alert names
        std::function<void()> save;
        const char* reason;
    };

    // Each factory makes a closure that does one save to a fixed file: saveAs goes through the
    // "Save as" path, save calls savePreset directly.
    const auto saveAs = [this] (const juce::File& chosen) { return [this, chosen] { presets.saveChosenFile (chosen); }; };
    const auto save = [this] (const juce::File& target) { return [this, target] { presets.savePreset (target, false); }; };

    const Case cases[] = {
        { "Save as \".myverb\"", user.getChildFile (".myverb.vlpreset"), saveAs (user.getChildFile (".myverb")), "hidden" },
        { "Save as \".vlpreset\"", user.getChildFile (".vlpreset"), saveAs (user.getChildFile (".vlpreset")), "hidden" },
        { "Save as \"..vlpreset\"", user.getChildFile ("..vlpreset"), saveAs (user.getChildFile ("..vlpreset")), "hidden" },
        { "Save as a name an interrupted save leaves", user.getChildFile ("Warm_temp1a2b3c4d.vlpreset"), saveAs (user.getChildFile ("Warm_temp1a2b3c4d")), "_temp" },
        { "Save as onto an empty folder named like a preset", user.getChildFile ("Empty.vlpreset"), saveAs (user.getChildFile ("Empty.vlpreset")), "folder" },
        { "Save as onto a folder of presets named like one", user.getChildFile ("Full.vlpreset"), saveAs (user.getChildFile ("Full.vlpreset")), "folder" },
        { "Save as onto a FIFO", user.getChildFile ("Pipe.vlpreset"), saveAs (user.getChildFile ("Pipe.vlpreset")), "not a regular file" },
        { "Save as onto a device", user.getChildFile ("Null.vlpreset"), saveAs (user.getChildFile ("Null.vlpreset")), "not a regular file" },
        { "a save into a note", user.getChildFile ("README.txt"), save (user.getChildFile ("README.txt")), ".vlpreset" },
        { "a save onto a folder", user.getChildFile ("Empty.vlpreset"), save (user.getChildFile ("Empty.vlpreset")), "folder" },
        { "a save under a hidden name", user.getChildFile (".Hidden.vlpreset"), save (user.getChildFile (".Hidden.vlpreset")), "hidden" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case runs under finishesWithoutAWriter for Pipe.vlpreset and has to return true,
        // the same guard the FIFO loads use.
        const auto saveWithoutWaitingOnThePipe = [&] { EXPECT_TRUE (novu::test::finishesWithoutAWriter (user.getChildFile ("Pipe.vlpreset"), c.save)); };
        expectSaveRefused (current, saveWithoutWaitingOnThePipe, c.written, c.reason);
    }
}

TEST_F (PresetsFixture, AStateTooLargeToLoadBackIsNotSaved)
{
    recordAlerts();
    const auto user = presets.folders.userFolder;

    // A preset well under the read limit that carries an element of another version, which the
    // state keeps and writes back: the framework writes every character beyond ASCII as a
    // numeric reference, so its two bytes here become six, past the limit.
    juce::MemoryOutputStream text;
    // Well-formed for this product, with one parameter and a foreign element whose attribute holds
    // the large text.
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Novu><PARAMS><PARAM id=\"size\" value=\"64\"/><note a=\"";

    // One million é, two bytes each: about 2,000,000 bytes of text, which the next assertion
    // requires to be under the limit.
    for (int i = 0; i < 1000000; ++i)
        text.write ("\xc3\xa9", 2);

    text << "\"/></PARAMS></Novu>";
    ASSERT_LT (text.getDataSize(), (size_t) vl::pluginCore::PresetsManager::largestPresetFileSize);
    const auto large = user.getChildFile ("Large.vlpreset");
    ASSERT_TRUE (large.replaceWithData (text.getData(), text.getDataSize()));
    const auto fresh = user.getChildFile ("Fresh.vlpreset");
    expectSaveRefused (
        large, [this] { presets.saveCurrentPreset(); }, large, "larger than");
    expectSaveRefused (
        large, [this, fresh] { presets.saveChosenFile (fresh); }, fresh, "larger than");

    // The preset as it was still loads.
    EXPECT_TRUE (presets.loadPreset (large));
    EXPECT_FLOAT_EQ (processor->getPlain ("size"), 64.0f);
}

TEST_F (PresetsFixture, AChangeMadeOnAnotherThreadWhileSavingStaysMarkedUnlessTheFileHoldsIt)
{
    // Host automation moves "size" on its own thread as soon as the save has made its temporary
    // file: after the state was taken, before the file replaces the preset and the flag is cleared.
    recordAlerts();
    const auto preset = presets.folders.userFolder.getChildFile ("Automated.vlpreset");
    // Creates the file and clears the dirty flag before the watch starts, so this first save is
    // not counted as a creation.
    ASSERT_TRUE (presets.savePreset (preset, false));
    FolderCreations creations (presets.folders.userFolder);
    ASSERT_TRUE (creations.isWatching());

    // Many rounds, because a single save opens only a short window for the other thread to change
    // the state.
    constexpr int rounds = 400;

    for (int round = 0; round < rounds; ++round)
    {
        // Every other round edits the preset before saving it.
        if (round % 2 == 0)
            processor->setPlain ("size", 60.0f + 0.0625f * (float) round);

        // 10 plus a multiple of 0.0625, a value no edit above uses, so the file shows whether the
        // save included the automation's change.
        const auto moved = 10.0f + 0.0625f * (float) round;
        std::thread automation ([&creations, this, moved] {
            // Waits for the save's temporary file. If none appears before the ceiling, this round
            // does not move the parameter.
            if (creations.waitForNext())
                processor->setPlain ("size", moved);
        });

        presets.saveCurrentPreset();
        automation.join();
        // `front` is evaluated only when the assertion fails, and then the vector is not empty.
        ASSERT_TRUE (alerts.empty()) << alerts.front().message;

        // A file without the moved value is allowed only if the dirty flag is still set
        // afterwards, because the edit has not been saved.
        if (const auto lacking = valuesTheFileLacks (preset); ! lacking.isEmpty())
        {
            EXPECT_TRUE (presets.isDirty()) << "round " << round << ", the file lacks " << lacking.joinIntoString (", ");
        }
    }

    // Delivers the notifications the automation thread queued before the fixture removes its
    // listeners.
    novu::test::runMessageLoop();
}

TEST_F (PresetsFixture, AChangeStillTellingItsListenersWhenSavedIsInTheFileOrStaysMarked)
{
    // The parameter state calls its listeners from the last added to the first, and learns that a
    // value needs flushing into its tree only after them. Added before the processor, this
    // listener holds the change after the processor has marked it, until the save is done.
    struct HeldChange : juce::AudioProcessorValueTreeState::Listener
    {
        void parameterChanged (const juce::String&, float) override
        {
            reached.signal();
            released.wait (novu::test::messageWaitCeilingMs);
        }

        juce::WaitableEvent reached, released;
    };

    HeldChange held;
    auto& parameters = processor->parameters;
    // Removes the processor and adds it back after `held`. Because the last added listener is
    // called first, the processor marks the change before `held` blocks.
    parameters.removeParameterListener ("size", processor.get());
    parameters.addParameterListener ("size", &held);
    parameters.addParameterListener ("size", processor.get());

    const auto preset = presets.folders.userFolder.getChildFile ("Held.vlpreset");
    ASSERT_TRUE (presets.savePreset (preset, false));
    ASSERT_FALSE (presets.isDirty());

    std::thread automation ([this] { processor->setPlain ("size", 33.0f); });
    // Waits until the automation thread is blocked inside `held`, with the change already made but
    // not yet finished.
    const auto reached = held.reached.wait (novu::test::messageWaitCeilingMs);
    // Read now, while the automation thread is held. A later read could not tell whether the
    // processor's listener ran first.
    const auto markedFirst = presets.isDirty();

    if (reached)
        presets.saveCurrentPreset();

    // Releases the thread and removes `held` before any ASSERT, so the thread is always joined. A
    // joinable std::thread destroyed would call std::terminate.
    held.released.signal();
    automation.join();
    parameters.removeParameterListener ("size", &held);

    ASSERT_TRUE (reached);
    ASSERT_TRUE (markedFirst) << "the processor's listener did not run first";
    EXPECT_FLOAT_EQ (processor->getPlain ("size"), 33.0f);
    // The save may have written 33 or missed it. If it missed it, the dirty flag must still be
    // set.
    EXPECT_TRUE (presets.isDirty() || valuesTheFileLacks (preset).isEmpty()) << "the file lacks " << valuesTheFileLacks (preset).joinIntoString (", ");

    novu::test::runMessageLoop();
}

TEST_F (PresetsFixture, AStateBeyondTheReadersLimitsIsNotSaved)
{
    namespace limits = vl::pluginCore::storedXmlLimits;
    recordAlerts();
    const auto user = presets.folders.userFolder;

    // Presets that load, at a limit of what a document may hold with elements of another version
    // inside the parameter state, which keeps them; the state then adds the elements of the
    // parameters the preset lacks, and the preset saved would no longer load.
    struct Case
    {
        const char* name;
        std::function<void (juce::MemoryOutputStream&)> foreign;
    };

    const Case cases[] = {
        { "as many elements as a document holds",
          [] (juce::MemoryOutputStream& out) {
              // Besides "Novu", "PARAMS" and the one parameter's element.
              for (int i = 3; i < limits::mostElements; ++i)
                  out << "<x/>";
          } },
        { "as many attributes as a document holds",
          [] (juce::MemoryOutputStream& out) {
              // Besides the one parameter's two.
              for (int left = limits::mostAttributes - 2; left > 0;)
              {
                  out << "<x";

                  for (int a = 0; a < limits::mostAttributesPerElement && left > 0; ++a, --left)
                      out << " a" << a << "=\"\"";

                  out << "/>";
              }
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MemoryOutputStream text;
        text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Novu><PARAMS><PARAM id=\"size\" value=\"64\"/>";
        // The foreign elements go inside PARAMS, so the parameter state keeps them and writes them
        // back when saving.
        c.foreign (text);
        text << "</PARAMS></Novu>";
        const auto large = user.getChildFile ("Large.vlpreset");
        ASSERT_TRUE (large.replaceWithData (text.getData(), text.getDataSize()));
        const auto fresh = user.getChildFile ("Fresh.vlpreset");
        expectSaveRefused (
            large, [this] { presets.saveCurrentPreset(); }, large, "more than");
        expectSaveRefused (
            large, [this, fresh] { presets.saveChosenFile (fresh); }, fresh, "more than");

        // The preset as it was still loads.
        EXPECT_TRUE (presets.loadPreset (large));
        EXPECT_FLOAT_EQ (processor->getPlain ("size"), 64.0f);
    }
}
