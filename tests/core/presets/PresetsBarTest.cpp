// The presets menu's structure and actions, previous/next cycling, the name on the button, layout.

#include "support/CoreTestProcessor.h"
#include "support/FolderSnapshot.h"
#include "support/ParameterStateProcessor.h"
#include "support/ImageArtefacts.h"
#include "support/ScopedDataRoot.h"
#include "support/SpecialFiles.h"
#include "support/UnprivilegedFileAccess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>

using vl::pluginCore::PresetsBar;

namespace
{
/** Each item as "id:text", with " (off)" when disabled and " (ticked)" when ticked; separators
    "-", section headers "#title", sub-menus ">text" followed by their items indented. */
juce::StringArray describe (const juce::PopupMenu& menu, const juce::String& indent = {})
{
    juce::StringArray lines;

    // Walks one menu level; a sub-menu is described by recursion with two more spaces of indent,
    // so the nesting depth shows as indentation in the expected text.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // The flags are built for every item but only written after sub-menu and ordinary items;
        // separators and section headers are written bare.
        const auto flags = juce::String (item.isEnabled ? "" : " (off)") + (item.isTicked ? " (ticked)" : "");

        if (item.isSeparator)
            lines.add (indent + "-");
        else if (item.isSectionHeader)
            lines.add (indent + "#" + item.text);
        else if (item.subMenu != nullptr)
        {
            lines.add (indent + ">" + item.text + flags);
            lines.addArray (describe (*item.subMenu, indent + "  "));
        }
        else
            lines.add (indent + juce::String (item.itemID) + ":" + item.text + flags);
    }

    return lines;
}

// The default head of every menu, ids 1 to 4 with the preset items from id 5; Save and Init are
// off here, so tests that expect a savable current preset or an existing Init preset pass their
// own list.
const juce::StringArray commonItems { "1:Save (off)", "2:Save as...", "-", "3:Init (off)", "4:Show presets location..." };

/** The expected menu, one line per item, as describe gives it. */
juce::String withCommonItems (const juce::StringArray& rest, const juce::StringArray& common = commonItems)
{
    auto lines = common;
    lines.addArray (rest);
    return lines.joinIntoString ("\n");
}

juce::String menuText (const PresetsBar& bar)
{
    // The menu is read as the bar last built it, so a test that changes the folders must reopen
    // the menu before checking it again.
    return describe (bar.getMenu()).joinIntoString ("\n");
}

// Each test gets a fresh data root and a fresh processor whose presets manager the bar under test
// uses. The data root is declared before the processor, so it is set up first and destroyed last,
// after the processor and its manager are gone.
struct PresetsBarFixture : ::testing::Test
{
    // The look whose colours the bar takes in the product, where the editor base installs it.
    vl::pluginCore::SharedCoreLookAndFeel coreLookAndFeel;
    novu::test::ScopedDataRoot dataRoot;
    std::unique_ptr<novu::test::CoreTestProcessor> processor = novu::test::makeCoreTestProcessor();
    vl::pluginCore::PresetsManager& presets = processor->presetsManager;
    const vl::pluginCore::PresetFolders& folders = presets.folders;

    /** A preset of this plug-in, written by another instance. */
    juce::File makePreset (const juce::File& folder, const juce::String& name, float size = 50.0f)
    {
        const auto file = folder.getChildFile (name + ".vlpreset");
        file.getParentDirectory().createDirectory();
        // A second processor writes the file, so making a preset never touches the parameters of
        // the fixture's own processor; the size argument lets tests tell afterwards which file was
        // loaded.
        auto other = novu::test::makeCoreTestProcessor();
        other->setPlain ("size", size);
        other->presetsManager.savePreset (file, false);
        return file;
    }

    juce::String buttonText (PresetsBar& bar)
    {
        // The bar's text follows changes asynchronously; this delivers any pending update at once,
        // so the text read next is current without running the message loop.
        bar.handleUpdateNowIfNeeded();
        return bar.getPresetsButton().getButtonText();
    }

    struct ArrowStep
    {
        juce::File from;
        bool next;
        juce::File expected;
    };

    /** From each step's current preset, a click on its arrow (made through `click`) leaves its
        expected preset current. */
    void expectArrowSteps (
        PresetsBar& bar, std::initializer_list<ArrowStep> steps,
        const std::function<void (const std::function<void()>&)>& click = [] (const auto& c) { c(); })
    {
        for (const auto& step : steps)
        {
            SCOPED_TRACE (step.from.getFileName() + (step.next ? " next" : " previous"));
            // Each step sets its own starting preset, so the steps do not depend on where the
            // previous one left off.
            presets.setCurrentPreset (step.from);
            auto* button = step.next ? &bar.getNextButton() : &bar.getPreviousButton();
            // The click goes through `click`, which lets a caller wrap it, for example to run it
            // with the file rights of an unprivileged user.
            click ([&] { bar.buttonClicked (button); });
            EXPECT_EQ (presets.getCurrentPreset(), step.expected);
        }
    }
};
} // namespace

TEST_F (PresetsBarFixture, FactoryPresetsOnlyWithoutCurrentPreset)
{
    makePreset (folders.factoryFolder, "Hall");
    makePreset (folders.factoryFolder, "Room");

    PresetsBar bar (presets);

    // With only factory presets, the factory section's header comes first and the two presets take
    // ids 5 and 6 in name order.
    EXPECT_EQ (menuText (bar), withCommonItems ({ "#Velmor Presets", "5:Hall", "6:Room" }));
    EXPECT_EQ (bar.getFirstPresetItemId(), 5);
    EXPECT_EQ (bar.getPresetPaths().size(), 2);
    // Without a current preset the button shows the placeholder text rather than a name.
    EXPECT_EQ (buttonText (bar), "Presets...");
}

TEST_F (PresetsBarFixture, UserSubfolderWithCurrentWritablePreset)
{
    const auto bright = makePreset (folders.userFolder.getChildFile ("Pads"), "Bright");
    presets.loadPreset (bright);

    PresetsBar bar (presets);

    const juce::StringArray common { "1:Save", "2:Save as...", "-", "3:Init (off)", "4:Show presets location..." };
    // Loading a user preset turns Save on, and the sub-folder holding the current preset is ticked
    // along with the preset itself.
    EXPECT_EQ (menuText (bar), withCommonItems ({ "#User Presets", ">Pads (ticked)", "  5:Bright (ticked)" }, common));
    EXPECT_EQ (buttonText (bar), "Bright");
}

TEST_F (PresetsBarFixture, CurrentFactoryPresetTicksItsItemAndFoldersButCannotBeSaved)
{
    const auto deep = makePreset (folders.factoryFolder.getChildFile ("Spaces").getChildFile ("Large"), "Cathedral");
    makePreset (folders.factoryFolder, "Hall");
    presets.loadPreset (deep);

    PresetsBar bar (presets);

    // Every folder on the way to the current preset is ticked, but Save stays off because the
    // current preset lies in the factory folder.
    EXPECT_EQ (menuText (bar),
               withCommonItems ({ "#Velmor Presets", "5:Hall", ">Spaces (ticked)", "  >Large (ticked)", "    6:Cathedral (ticked)" }));
}

TEST_F (PresetsBarFixture, NaturalOrderInterleavesFoldersAndFiles)
{
    makePreset (folders.factoryFolder, "Preset 10");
    makePreset (folders.factoryFolder, "Preset 2");
    makePreset (folders.factoryFolder.getChildFile ("Pads"), "Soft");
    makePreset (folders.factoryFolder, "alpha");

    PresetsBar bar (presets);

    // Names compare without regard to case and with numbers by value: "alpha" comes before "Pads"
    // although 'P' precedes 'a' in ASCII, the folder sorts among the files by name, and "Preset 2"
    // comes before "Preset 10".
    EXPECT_EQ (menuText (bar),
               withCommonItems ({ "#Velmor Presets", "5:alpha", ">Pads", "  6:Soft", "7:Preset 2", "8:Preset 10" }));

    // Entry k of the path list is the file of item 5 + k, in reading order.
    EXPECT_EQ (bar.getPresetPaths()[1], folders.factoryFolder.getChildFile ("Pads").getChildFile ("Soft.vlpreset").getFullPathName());
    // Item 8 is index 3, the fourth entry, since the ids start at 5 and the sub-menu's preset
    // counts in reading order.
    EXPECT_EQ (bar.getPresetPaths()[3], folders.factoryFolder.getChildFile ("Preset 10.vlpreset").getFullPathName());
}

TEST_F (PresetsBarFixture, InitHiddenAndForeignFilesAreNeverListed)
{
    makePreset (folders.factoryFolder, "Init");
    makePreset (folders.factoryFolder, ".Secret");
    makePreset (folders.userFolder.getChildFile (".hidden"), "Ghost");
    // The moved file leaves Empty holding only notes.txt, so that folder has no preset and is not
    // listed.
    makePreset (folders.userFolder.getChildFile ("Empty"), "Init").moveFileTo (folders.userFolder.getChildFile ("Empty").getChildFile ("notes.txt"));
    makePreset (folders.designerFolder, "My.Preset");

    PresetsBar bar (presets);

    // The factory folder's only preset is the Init preset: its section stays, empty.
    const juce::StringArray common { "1:Save (off)", "2:Save as...", "-", "3:Init", "4:Show presets location..." };
    // The user section is dropped because nothing listable remains under it, while the factory
    // header stays although empty; Init is enabled because an Init preset now exists, and a dot
    // inside a name still counts as a preset.
    EXPECT_EQ (menuText (bar), withCommonItems ({ "#Velmor Presets", "#Designer Presets", "5:My.Preset" }, common));
}

TEST_F (PresetsBarFixture, DisplayNamesDropOnlyTheExtension)
{
    const juce::String separator = juce::File::getSeparatorString();
    // Only a trailing ".vlpreset" is removed: a dot earlier in the name stays, a name that is only
    // the extension keeps it, a dot in a folder name plays no part, and a bare name without
    // folders works too.
    EXPECT_EQ (PresetsBar::getDisplayName (separator + "a" + separator + "My.Preset.vlpreset"), "My.Preset");
    EXPECT_EQ (PresetsBar::getDisplayName (separator + "a" + separator + ".vlpreset"), ".vlpreset");
    EXPECT_EQ (PresetsBar::getDisplayName (separator + "a.b" + separator + "Plain"), "Plain");
    EXPECT_EQ (PresetsBar::getDisplayName ("Bare.vlpreset"), "Bare");
}

TEST_F (PresetsBarFixture, PreviousAndNextWrapAcrossSectionsAndStartFromTheFirst)
{
    const auto user = makePreset (folders.userFolder, "U1", 10.0f);
    const auto factory = makePreset (folders.factoryFolder, "F1", 20.0f);
    const auto designer = makePreset (folders.designerFolder, "D1", 30.0f);
    const auto init = makePreset (folders.factoryFolder, "Init", 40.0f);

    PresetsBar bar (presets);
    // The path list runs user, factory, designer, which is also the cycling order, and the Init
    // preset is left out of it.
    ASSERT_EQ (bar.getPresetPaths(), juce::StringArray (user.getFullPathName(), factory.getFullPathName(), designer.getFullPathName()));

    expectArrowSteps (bar, {
                               { {}, true, user }, // no current preset: the first
                               { {}, false, user },
                               { init, true, user }, // the Init preset is not in the cycle
                               { init, false, user },
                               { user, true, factory },
                               { factory, true, designer },
                               { designer, true, user }, // wraps from the last designer preset to the first user preset
                               { user, false, designer },
                               { designer, false, factory },
                           });

    // The last step moved to the factory preset, so its size of 20 shows the file's state was
    // really applied, not only its name set.
    EXPECT_FLOAT_EQ (processor->getPlain ("size"), 20.0f); // the last load really applied the file
}

TEST_F (PresetsBarFixture, PreviousAndNextWithoutPresetsDoNothing)
{
    PresetsBar bar (presets);
    ASSERT_TRUE (bar.getPresetPaths().isEmpty());

    // With an empty list both arrows do nothing and no preset becomes current.
    bar.buttonClicked (&bar.getNextButton());
    bar.buttonClicked (&bar.getPreviousButton());
    EXPECT_EQ (presets.getCurrentPreset(), juce::File());
}

TEST_F (PresetsBarFixture, MenuResultsLoadSaveAndIgnoreDismissal)
{
    const auto hall = makePreset (folders.factoryFolder, "Hall", 33.0f);
    const auto mine = makePreset (folders.userFolder, "Mine", 44.0f);
    const auto init = makePreset (folders.factoryFolder, "Init", 55.0f);

    PresetsBar bar (presets);
    ASSERT_EQ (bar.getPresetPaths(), juce::StringArray (mine.getFullPathName(), hall.getFullPathName()));

    // Id 0 is a dismissed menu and a null bar has nothing to act on; neither call changes the
    // current preset.
    PresetsBar::menuItemChosen (0, &bar);
    PresetsBar::menuItemChosen (6, nullptr);
    EXPECT_EQ (presets.getCurrentPreset(), juce::File());

    // Id 6 is index 1 of the path list (5 + 1), which is Hall because user presets are listed
    // before factory ones.
    PresetsBar::menuItemChosen (6, &bar);
    EXPECT_EQ (presets.getCurrentPreset(), hall);
    EXPECT_FLOAT_EQ (processor->getPlain ("size"), 33.0f);

    // Id 3 loads the Init preset even though it is not in the path list.
    PresetsBar::menuItemChosen (3, &bar);
    EXPECT_EQ (presets.getCurrentPreset(), init);
    EXPECT_FLOAT_EQ (processor->getPlain ("size"), 55.0f);

    PresetsBar::menuItemChosen (99, &bar); // an id the menu never had
    EXPECT_EQ (presets.getCurrentPreset(), init);

    // "Save" writes the state into the current preset without reloading it.
    PresetsBar::menuItemChosen (5, &bar);
    processor->setPlain ("size", 66.0f);
    ASSERT_TRUE (presets.isDirty());
    PresetsBar::menuItemChosen (1, &bar);
    EXPECT_FALSE (presets.isDirty());

    // A separate processor reads the file back, so the check covers what reached the disk rather
    // than the state in memory.
    auto reader = novu::test::makeCoreTestProcessor();
    reader->presetsManager.loadPreset (mine);
    EXPECT_FLOAT_EQ (reader->getPlain ("size"), 66.0f);

    // "Save" on a preset that has vanished writes nothing and says so.
    juce::StringArray alerts;
    presets.setAlertLauncher ([&] (const juce::String&, const juce::String& message) { alerts.add (message); });
    // The current preset points at a file that was never written; Save must not create it and must
    // raise exactly one alert instead.
    presets.setCurrentPreset (folders.userFolder.getChildFile ("Gone.vlpreset"));
    PresetsBar::menuItemChosen (1, &bar);
    EXPECT_FALSE (folders.userFolder.getChildFile ("Gone.vlpreset").exists());
    EXPECT_EQ (alerts.size(), 1);
}

TEST_F (PresetsBarFixture, ButtonShowsTheNameWithAnAsteriskWhileDirty)
{
    const auto bright = makePreset (folders.userFolder, "Bright");
    PresetsBar bar (presets);
    EXPECT_EQ (buttonText (bar), "Presets...");

    presets.loadPreset (bright);
    EXPECT_EQ (buttonText (bar), "Bright");

    processor->setPlain ("size", 12.0f);
    // An edit after loading marks the preset dirty, shown as an asterisk after its name.
    EXPECT_EQ (buttonText (bar), "Bright*");

    presets.saveCurrentPreset();
    EXPECT_EQ (buttonText (bar), "Bright");
}

TEST_F (PresetsBarFixture, DirtyNotificationFromAnotherThreadOnlySchedulesTheUpdate)
{
    const auto bright = makePreset (folders.userFolder, "Bright");
    PresetsBar bar (presets);
    presets.loadPreset (bright);
    EXPECT_EQ (buttonText (bar), "Bright");

    // A parameter change made off the message thread, as host automation would.
    std::thread automation ([this] { processor->setPlain ("size", 77.0f); });
    automation.join();

    // The text is read without flushing: the change from the other thread has only scheduled an
    // update, so the name is still unmarked.
    EXPECT_EQ (bar.getPresetsButton().getButtonText(), "Bright");
    novu::test::runMessageLoop(); // the manager passes the change on from the message thread
    // After the message loop has run, buttonText flushes the update and the asterisk appears.
    EXPECT_EQ (buttonText (bar), "Bright*");
}

TEST_F (PresetsBarFixture, AHostRestoreShowsThePresetItNamesOrTheNoPresetText)
{
    const auto bright = makePreset (folders.userFolder, "Bright");
    makePreset (folders.userFolder, "Dark");
    const auto note = folders.userFolder.getChildFile ("README.txt");
    ASSERT_TRUE (note.replaceWithText ("my own notes"));
    PresetsBar bar (presets);

    struct Case
    {
        const char* lastPreset;
        const char* shown;
    };

    // Only an existing preset under the USER root is shown, with an asterisk that follows its
    // dirty flag; another root, a path leading out of the user folder, and a file that is not a
    // preset all leave the placeholder text.
    const Case cases[] = {
        { "<lastPreset root=\"HOME\" path=\"Bright.vlpreset\" dirty=\"1\"/>", "Presets..." },
        { "<lastPreset root=\"HOME\" path=\"Bright.vlpreset\" dirty=\"0\"/>", "Presets..." },
        { "<lastPreset root=\"USER\" path=\"../Bright.vlpreset\" dirty=\"1\"/>", "Presets..." },
        { "<lastPreset root=\"USER\" path=\"README.txt\" dirty=\"1\"/>", "Presets..." }, // the user's own note
        { "<lastPreset root=\"USER\" path=\"Dark.vlpreset\" dirty=\"1\"/>", "Dark*" },
        { "<lastPreset root=\"USER\" path=\"Dark.vlpreset\" dirty=\"0\"/>", "Dark" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.lastPreset);
        // Each case starts from a dirty loaded preset, so the check shows whether the restore
        // replaced that state or wrongly kept it.
        presets.loadPreset (bright);
        processor->setPlain ("size", 12.0f);
        ASSERT_EQ (buttonText (bar), "Bright*");

        // A saved state in the plug-in's XML form carrying the case's lastPreset element;
        // copyXmlToBinary wraps it in the binary form that setStateInformation reads.
        const auto xml = juce::parseXML (juce::String ("<Novu lockedParams=\"\"><PARAMS><PARAM id=\"size\" value=\"3\"/></PARAMS>")
                                         + c.lastPreset + "</Novu>");
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (*xml, state);

        // Hosts restore on a thread of their own.
        std::thread host ([&] { processor->setStateInformation (state.getData(), (int) state.getSize()); });
        host.join();
        // The restore ran on another thread, so the message loop must run before its change
        // reaches the bar.
        novu::test::runMessageLoop();

        EXPECT_EQ (buttonText (bar), juce::String (c.shown));

        // "Save" is offered for a preset only, and writes nothing else.
        bar.buttonClicked (&bar.getPresetsButton());
        juce::PopupMenu::dismissAllActiveMenus();
        // Save is off exactly in the cases where the button shows the placeholder, so a rejected
        // restore leaves nothing that Save could write over.
        EXPECT_EQ (menuText (bar).startsWith ("1:Save (off)\n"), juce::String (c.shown) == "Presets...");
        presets.saveCurrentPreset();
        // The note must stay untouched even after saveCurrentPreset, which would otherwise write
        // plug-in state over the user's file had the restore made it current.
        EXPECT_EQ (note.loadFileAsString(), "my own notes");
    }
}

TEST_F (PresetsBarFixture, LayoutPutsSquareArrowsAtBothEnds)
{
    PresetsBar bar (presets);

    bar.setSize (300, 40);
    // Each arrow is a square as wide as the bar is high, and the presets button takes what
    // remains: 300 - 2 * 40 = 220.
    EXPECT_EQ (bar.getPreviousButton().getBounds(), juce::Rectangle<int> (0, 0, 40, 40));
    EXPECT_EQ (bar.getNextButton().getBounds(), juce::Rectangle<int> (260, 0, 40, 40));
    EXPECT_EQ (bar.getPresetsButton().getBounds(), juce::Rectangle<int> (40, 0, 220, 40));

    // When the bar is narrower than one square, the previous arrow takes all 30 pixels and the
    // other two get zero width rather than a negative one.
    bar.setSize (30, 40);
    EXPECT_EQ (bar.getPreviousButton().getBounds(), juce::Rectangle<int> (0, 0, 30, 40));
    EXPECT_EQ (bar.getNextButton().getWidth(), 0);
    EXPECT_EQ (bar.getPresetsButton().getWidth(), 0);

    EXPECT_TRUE (bar.isOpaque());
    // The menu is expected to open on mouse down rather than on release.
    EXPECT_TRUE (bar.getPresetsButton().getTriggeredOnMouseDown());
}

TEST_F (PresetsBarFixture, ArrowsPointOutwards)
{
    PresetsBar bar (presets);
    // A black background leaves only the chevrons above the 0.2 brightness threshold used below.
    bar.setColour (PresetsBar::backgroundColourId, juce::Colours::black);
    bar.setSize (300, 40);

    const auto image = bar.createComponentSnapshot (bar.getLocalBounds());
    novu::test::saveImageArtefact (image, "presets-bar");

    // Where a chevron's middle row is lit, relative to the middle of its lit area: right of it
    // for an arrow pointing right.
    const auto tipOffset = [&image] (juce::Rectangle<int> area) {
        // The bounds start inverted, so the first lit pixel sets them; with no lit pixel at all,
        // left stays greater than right.
        int left = area.getRight(), right = area.getX(), top = area.getBottom(), bottom = area.getY();

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.2f)
                {
                    left = juce::jmin (left, x);
                    right = juce::jmax (right, x);
                    top = juce::jmin (top, y);
                    bottom = juce::jmax (bottom, y);
                }

        const auto middleRow = (top + bottom) / 2;
        float litSum = 0.0f, litCount = 0.0f;

        for (int x = left; x <= right; ++x)
            if (image.getPixelAt (x, middleRow).getBrightness() > 0.2f)
            {
                litSum += (float) x;
                litCount += 1.0f;
            }

        // The mean x of the lit pixels on the middle row minus the centre of the lit box: for a
        // box from 10 to 20 whose middle row is lit only at 19 and 20, 19.5 - 15 = 4.5, an arrow
        // pointing right. jmax avoids dividing by zero when that row is dark.
        return litSum / juce::jmax (1.0f, litCount) - (float) (left + right) * 0.5f;
    };

    // The 2-pixel margin keeps a roughly symmetric drawing from passing by chance.
    EXPECT_LT (tipOffset (bar.getPreviousButton().getBounds()), -2.0f);
    EXPECT_GT (tipOffset (bar.getNextButton().getBounds()), 2.0f);
}

TEST_F (PresetsBarFixture, OpeningTheMenuReadsTheFoldersAgain)
{
    makePreset (folders.factoryFolder, "Hall");
    PresetsBar bar (presets);
    bar.setSize (300, 40);
    ASSERT_EQ (bar.getPresetPaths().size(), 1);

    makePreset (folders.factoryFolder, "Room");
    // Opening the menu rescans the folders; dismissAllActiveMenus closes it again so the test can
    // go on.
    bar.buttonClicked (&bar.getPresetsButton());
    juce::PopupMenu::dismissAllActiveMenus();

    EXPECT_EQ (bar.getPresetPaths().size(), 2);
}

TEST_F (PresetsBarFixture, SaveAsAndShowPresetsLocationItems)
{
    PresetsBar bar (presets);
    bar.setSize (300, 40);

    std::function<void (const juce::File&)> answer;
    juce::String startFolder;
    // The launcher only keeps the callback, so the test answers the dialogue later, as a user
    // would.
    presets.setSaveDialogueLauncher ([&] (const vl::pluginCore::PresetsManager::SaveDialogueOptions& options,
                                          std::function<void (const juce::File&)> onChosen) {
        startFolder = options.startFolder.getFullPathName();
        answer = std::move (onChosen);
    });

    juce::Array<juce::File> revealed;
    // The reveal hook is replaced so that no file browser opens during the test.
    bar.revealInFileBrowser = [&] (const juce::File& file) { revealed.add (file); };

    PresetsBar::menuItemChosen (PresetsBar::saveAsItemId, &bar);
    ASSERT_NE (answer, nullptr);
    // With no current preset, Save As starts in the user folder.
    EXPECT_EQ (startFolder, folders.userFolder.getFullPathName());

    processor->setPlain ("size", 61.0f);
    // The extension is added to the chosen name, and no file without it is created.
    answer (folders.userFolder.getChildFile ("Fresh")); // typed without the extension
    const auto chosen = folders.userFolder.getChildFile ("Fresh.vlpreset");
    EXPECT_FALSE (folders.userFolder.getChildFile ("Fresh").exists());

    EXPECT_TRUE (chosen.existsAsFile());
    EXPECT_EQ (buttonText (bar), "Fresh");
    bar.buttonClicked (&bar.getPresetsButton()); // the menu lists the new preset and may save over it
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_EQ (bar.getPresetPaths(), juce::StringArray (chosen.getFullPathName()));
    // The new preset has become current and is writable, so Save is on.
    EXPECT_TRUE (menuText (bar).startsWith ("1:Save\n"));

    EXPECT_TRUE (revealed.isEmpty());
    PresetsBar::menuItemChosen (PresetsBar::showLocationItemId, &bar);
    // With no other folder to show, the location item reveals the user folder itself.
    EXPECT_EQ (revealed, juce::Array<juce::File> (folders.userFolder));
}

TEST_F (PresetsBarFixture, EveryRealFolderIsListedOnceWhateverLinksLeadToIt)
{
    const auto user = folders.userFolder;
    makePreset (user, "Top");
    makePreset (user.getChildFile ("A"), "Warm");
    makePreset (user.getChildFile ("A").getChildFile ("Deep"), "Cold");
    makePreset (folders.factoryFolder, "Hall");

    // A preset pack kept elsewhere and linked in twice; inside it a link back up to its own folder.
    const auto pack = dataRoot.getRoot().getChildFile ("elsewhere").getChildFile ("Pack");
    makePreset (pack, "Bright");
    makePreset (pack.getChildFile ("Deep"), "Dark");

    struct Link
    {
        juce::File link;
        juce::String target;
    };

    const Link links[] = {
        { user.getChildFile ("A").getChildFile ("back"), ".." },    // a loop through the user folder
        { user.getChildFile ("A").getChildFile ("again"), "../A" }, // a second loop, through A itself
        { user.getChildFile ("Pack"), pack.getFullPathName() },     // somewhere new: listed
        { user.getChildFile ("PackAgain"), pack.getFullPathName() },
        { pack.getChildFile ("up"), ".." },
        { user.getChildFile ("Factory"), folders.factoryFolder.getFullPathName() }, // has a section of its own
        { user.getChildFile ("Shortcut"), "A/Deep" },                               // a real folder is listed where it lies
    };

    for (const auto& l : links)
        ASSERT_TRUE (novu::test::makeSymbolicLink (l.target, l.link)) << l.link.getFullPathName();

    PresetsBar bar (presets);

    // A appears once despite the two loops back into it, Pack appears once although PackAgain
    // leads to the same real folder, Pack's own up link adds nothing, and neither the link to the
    // factory folder nor the shortcut to A/Deep is listed, since those folders are listed where
    // they really lie.
    EXPECT_EQ (menuText (bar),
               withCommonItems ({ "#User Presets", ">A", "  >Deep", "    5:Cold", "  6:Warm", ">Pack", "  7:Bright", "  >Deep", "    8:Dark", "9:Top",
                                  "#Velmor Presets", "10:Hall" }));
    // Bright is item 7, index 2, the first entry after Cold and Warm.
    EXPECT_EQ (bar.getPresetPaths()[2], user.getChildFile ("Pack").getChildFile ("Bright.vlpreset").getFullPathName());

    // The folder test that decides whether a section is shown ends too, and sees presets only.
    EXPECT_TRUE (presets.folderContainsPresets (user.getChildFile ("A")));
    pack.getChildFile ("Bright.vlpreset").deleteFile();
    pack.getChildFile ("Deep").deleteRecursively();
    // Pack's up link leads to its parent, which holds Pack again; the check must still end, and
    // with Pack's presets removed it returns false.
    EXPECT_FALSE (presets.folderContainsPresets (user.getChildFile ("Pack")));
}

TEST_F (PresetsBarFixture, ALinkToTheRootOfTheDiskEndsAndAddsNothingOfOursTwice)
{
    const auto mine = makePreset (folders.userFolder, "Mine");
    const auto hall = makePreset (folders.factoryFolder, "Hall");
    ASSERT_TRUE (novu::test::makeSymbolicLink ("/", folders.userFolder.getChildFile ("Everything")));

    PresetsBar bar (presets);

    // Whatever presets lie elsewhere on this machine may be listed below the link (other test runs
    // write some); ours come once, in their own sections.
    const auto& paths = bar.getPresetPaths();
    juce::StringArray ours;

    // canonical resolves every link, so the data root and each listed path are compared as real
    // paths even if the temporary folders lie behind a link.
    const auto realRoot = std::filesystem::canonical (dataRoot.getRoot().getFullPathName().toStdString()).string();

    for (const auto& path : paths)
    {
        std::error_code gone; // another run's preset may be deleted meanwhile
        const auto real = std::filesystem::canonical (path.toStdString(), gone).string();

        // rfind with a start position of 0 is a prefix test; the added slash stops a sibling
        // folder whose name merely begins like the root from matching.
        if (! gone && real.rfind (realRoot + "/", 0) == 0)
            ours.add (path);
    }

    // Mine and Hall each appear once, in their own sections, even though the link to the disk root
    // also reaches them.
    EXPECT_EQ (ours.joinIntoString ("\n"), mine.getFullPathName() + "\n" + hall.getFullPathName());
    EXPECT_TRUE (menuText (bar).contains ("#User Presets\n"));
    // The last id is the first id plus the path count minus one; for ids from 5 and 12 paths that
    // is 16. It must be Hall, so the factory section closes the menu and nothing reached through
    // the root link follows it.
    EXPECT_TRUE (menuText (bar).endsWith ("#Velmor Presets\n" + juce::String (bar.getFirstPresetItemId() + paths.size() - 1) + ":Hall"));
}

TEST_F (PresetsBarFixture, OnlyRegularFilesAreListedAndSteppedThrough)
{
    const auto user = folders.userFolder;
    const auto alpha = makePreset (user, "Alpha", 11.0f);
    const auto omega = makePreset (user, "Omega", 22.0f);
    const auto fifo = user.getChildFile ("Fifo.vlpreset");
    ASSERT_TRUE (novu::test::makeFifo (fifo));
    ASSERT_TRUE (novu::test::makeSymbolicLink ("/dev/zero", user.getChildFile ("Zero.vlpreset")));
    ASSERT_TRUE (novu::test::makeSymbolicLink ("/dev/null", user.getChildFile ("Null.vlpreset")));
    ASSERT_TRUE (novu::test::makeSymbolicLink ("Missing.vlpreset", user.getChildFile ("Dangling.vlpreset")));
    ASSERT_TRUE (novu::test::makeSymbolicLink ("Alpha.vlpreset", user.getChildFile ("Linked.vlpreset"))); // a link to a preset is one
    makePreset (user.getChildFile ("OnlyAFifo"), "x").deleteFile();
    ASSERT_TRUE (novu::test::makeFifo (user.getChildFile ("OnlyAFifo").getChildFile ("Pipe.vlpreset")));

    PresetsBar bar (presets);
    // The FIFO, the links to devices, the dangling link and the folder holding only a FIFO are
    // left out, while a link to a regular preset is listed as a preset of its own.
    ASSERT_EQ (menuText (bar), withCommonItems ({ "#User Presets", "5:Alpha", "6:Linked", "7:Omega" }));

    const auto linked = user.getChildFile ("Linked.vlpreset");
    const std::pair<juce::File, juce::File> steps[] = { { alpha, linked }, { linked, omega }, { omega, alpha } };

    for (const auto& [from, expected] : steps)
    {
        presets.setCurrentPreset (from);
        // Each step is expected to finish while nothing writes to the FIFO; a step that opened it
        // for reading would wait there.
        EXPECT_TRUE (novu::test::finishesWithoutAWriter (fifo, [&] { bar.buttonClicked (&bar.getNextButton()); })) << from.getFileName();
        EXPECT_EQ (presets.getCurrentPreset(), expected) << from.getFileName();
    }

    // The last step wrapped from Omega to Alpha, whose size of 11 shows the file was really
    // loaded.
    EXPECT_FLOAT_EQ (processor->getPlain ("size"), 11.0f);
}

TEST_F (PresetsBarFixture, PreviousAndNextStepOverPresetsThatDoNotLoad)
{
    const auto user = folders.userFolder;
    const auto first = makePreset (user, "1 First", 11.0f);
    const auto last = makePreset (user, "7 Last", 77.0f);
    const auto good = first.loadFileAsString();

    ASSERT_TRUE (user.getChildFile ("2 Empty.vlpreset").create());
    ASSERT_TRUE (user.getChildFile ("3 Truncated.vlpreset").replaceWithText (good.substring (0, good.length() / 2)));
    const auto unreadable = makePreset (user, "4 Unreadable", 44.0f);
    ASSERT_EQ (::chmod (unreadable.getFullPathName().toRawUTF8(), 0), 0);
    ASSERT_TRUE (user.getChildFile ("5 Other.vlpreset").replaceWithText ("<Other><PARAMS><PARAM id=\"size\" value=\"55\"/></PARAMS></Other>"));
    const auto deleted = makePreset (user, "6 Deleted", 66.0f);

    PresetsBar bar (presets);
    ASSERT_EQ (bar.getPresetPaths().size(), 7);
    // The file goes after the list was built, so the list still names a preset that has vanished.
    ASSERT_TRUE (deleted.deleteFile()); // since the list was made

    // Root reads any file: the steps reach the files as an unprivileged user would.
    const auto asUnprivilegedUser = [] (const std::function<void()>& action) {
        novu::test::UnprivilegedFileAccess access;
        ASSERT_TRUE (access.permissionsHold());
        action();
    };

    // Root reads files regardless of their mode, so without the right to act as another user the
    // unreadable file cannot be made so and the test cannot prove anything.
    if (! novu::test::UnprivilegedFileAccess().permissionsHold())
        GTEST_SKIP() << "running as root without the right to act as another user: no file can be made unreadable";

    // Every file between First and Last fails to load, so each arrow passes over all five, and the
    // wrap-around from Last to First crosses none.
    expectArrowSteps (bar,
                      {
                          { first, true, last },
                          { last, false, first },
                          { last, true, first }, // wraps
                          { first, false, last },
                          { {}, true, first },
                      },
                      asUnprivilegedUser);

    auto* previous = &bar.getPreviousButton();
    auto* next = &bar.getNextButton();

    // When nothing else loads, the arrows end without a change, and the edit is kept.
    ASSERT_TRUE (last.deleteFile());
    presets.loadPreset (first);
    processor->setPlain ("size", 12.0f);

    for (auto* button : { next, previous })
    {
        asUnprivilegedUser ([&] { bar.buttonClicked (button); });
        EXPECT_EQ (presets.getCurrentPreset(), first);
        // A step that finds nothing to load leaves the current preset, its dirty flag and the
        // edited value as they were.
        EXPECT_TRUE (presets.isDirty());
        EXPECT_FLOAT_EQ (processor->getPlain ("size"), 12.0f);
    }

    // Nor when none loads at all.
    ASSERT_TRUE (first.deleteFile());
    // With no current preset and no file that loads, the next arrow ends without making any preset
    // current.
    presets.setCurrentPreset ({});
    asUnprivilegedUser ([&] { bar.buttonClicked (next); });
    EXPECT_EQ (presets.getCurrentPreset(), juce::File());
}

TEST_F (PresetsBarFixture, AFailedSaveKeepsTheAsterisk)
{
    const auto bright = makePreset (folders.userFolder, "Bright");
    PresetsBar bar (presets);
    presets.loadPreset (bright);
    processor->setPlain ("size", 12.0f);
    ASSERT_EQ (buttonText (bar), "Bright*");

    juce::StringArray alerts;
    presets.setAlertLauncher ([&] (const juce::String&, const juce::String& message) { alerts.add (message); });

    const auto gone = folders.userFolder.getChildFile ("Gone");
    // One file lies in a folder that does not exist and the other has a long name; neither can be
    // written.
    const juce::File chosen[] = { gone.getChildFile ("New.vlpreset"), folders.userFolder.getChildFile (juce::String::repeatedString ("n", 243 - 9) + ".vlpreset") };

    for (const auto& file : chosen)
    {
        presets.saveChosenFile (file);
        // The failed save leaves the asterisk and creates no file, and each failure raises its own
        // alert, two in all.
        EXPECT_EQ (buttonText (bar), "Bright*") << file.getFileName();
        EXPECT_FALSE (file.exists());
    }

    EXPECT_EQ (alerts.size(), 2);
}

TEST_F (PresetsBarFixture, ArrowsStepThroughAPresetAtOnceAfterItIsSaved)
{
    const auto user = folders.userFolder;
    const auto aaa = makePreset (user, "aaa");
    const auto myverb = makePreset (user, "myverb");
    const auto zzz = makePreset (user, "zzz");
    PresetsBar bar (presets);
    bar.setSize (300, 40);
    ASSERT_EQ (bar.getPresetPaths().size(), 3);

    std::function<void (const juce::File&)> answer;
    presets.setSaveDialogueLauncher ([&] (const vl::pluginCore::PresetsManager::SaveDialogueOptions&, std::function<void (const juce::File&)> onChosen) {
        answer = std::move (onChosen);
    });

    // "Save as" from the menu, the name typed without the extension.
    presets.loadPreset (aaa);
    PresetsBar::menuItemChosen (PresetsBar::saveAsItemId, &bar);
    ASSERT_NE (answer, nullptr);
    // Answers the dialogue with a name typed without the extension; the manager adds it.
    answer (user.getChildFile ("bbb"));
    const auto bbb = user.getChildFile ("bbb.vlpreset");
    ASSERT_TRUE (bbb.existsAsFile());

    // The new file takes its place in the cycle at once, between aaa and myverb, without the menu
    // being opened again.
    expectArrowSteps (bar, {
                               { aaa, true, bbb },
                               { bbb, true, myverb },
                               { bbb, false, aaa },
                               { zzz, true, aaa },
                           });

    // A save made by any other caller of the manager too.
    const auto yyy = user.getChildFile ("yyy.vlpreset");
    // A direct save through the manager, not through the bar, must enter the cycle just the same.
    ASSERT_TRUE (presets.savePreset (yyy, false));

    expectArrowSteps (bar, {
                               { yyy, true, zzz },
                               { zzz, false, yyy },
                               { myverb, true, yyy },
                           });
}

TEST_F (PresetsBarFixture, LeftoversOfAnInterruptedSaveAreNeitherListedNorSteppedThrough)
{
    const auto user = folders.userFolder;
    const auto warm = makePreset (user, "Warm", 10.0f);
    const auto cold = makePreset (user, "Cold", 20.0f);

    // What a host killed during a save leaves beside the preset: the framework's temporary files
    // (one cut short), and ours.
    const auto whole = warm.loadFileAsString();
    // One leftover is cut in half, so a listing that tried to load it would also meet a broken
    // file.
    ASSERT_TRUE (user.getChildFile ("Warm_temp1a2b3c4d.vlpreset").replaceWithText (whole.substring (0, whole.length() / 2)));
    ASSERT_TRUE (user.getChildFile ("Cold_tempfe.vlpreset").replaceWithText (whole));
    // The name comes from the library's own temporary-name function, so the test follows whatever
    // pattern that function produces.
    const auto ours = user.getChildFile (vl::pluginCore::PresetFileNames::getTemporaryName ("Cold.vlpreset", 0x1234abcdu));
    ASSERT_TRUE (ours.replaceWithText (whole));
    const auto onlyLeftovers = user.getChildFile ("Interrupted");
    ASSERT_TRUE (onlyLeftovers.createDirectory());
    ASSERT_TRUE (onlyLeftovers.getChildFile ("Pad_temp9.vlpreset").replaceWithText (whole));

    // Names that merely look alike are presets.
    const auto tempo = makePreset (user, "Pad_tempo", 30.0f);
    const auto temp = makePreset (user, "Pad_temp", 40.0f);

    PresetsBar bar (presets);

    // Only the real presets are listed, and a folder holding nothing but leftovers is not shown at
    // all.
    EXPECT_EQ (menuText (bar), withCommonItems ({ "#User Presets", "5:Cold", "6:Pad_temp", "7:Pad_tempo", "8:Warm" }));
    EXPECT_FALSE (presets.folderContainsPresets (onlyLeftovers));
    EXPECT_FALSE (presets.isPresetFile (ours));

    // Next from Cold lands on Pad_temp, passing over Cold's leftover files, which would sort
    // between them.
    expectArrowSteps (bar, {
                               { cold, true, temp },
                               { tempo, true, warm },
                               { warm, true, cold },
                           });
}

TEST_F (PresetsBarFixture, SaveFromAStaleMenuSaysWhyNothingWasSaved)
{
    juce::StringArray alerts;
    presets.setAlertLauncher ([&] (const juce::String&, const juce::String& message) { alerts.add (message); });

    struct Case
    {
        const char* what;
        std::function<void (const juce::File& preset)> makeStale;
        const char* reason;
        // Only the last case sets this, which makes the folder unreadable and requires dropping
        // root's rights.
        bool folderMadeUnreadable = false;
    };

    const auto leaveAsItIs = [] (const juce::File&) {};

    const Case cases[] = {
        { "its folder removed", [] (const juce::File& p) { p.getParentDirectory().deleteRecursively(); }, "folder does not exist" },
        { "the preset removed", [] (const juce::File& p) { p.deleteFile(); }, "no longer exists" },
        { "the preset replaced by a FIFO", [] (const juce::File& p) { p.deleteFile(); novu::test::makeFifo (p); }, "not a regular file" },
        { "the preset replaced by a folder", [] (const juce::File& p) { p.deleteFile(); p.createDirectory(); }, "folder" },
        { "its folder made unreadable", leaveAsItIs, std::strerror (EACCES), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto folder = folders.userFolder.getChildFile ("Pads");
        const auto preset = makePreset (folder, "Bright");
        presets.loadPreset (preset);
        processor->setPlain ("size", 12.0f);

        PresetsBar bar (presets);
        // The menu is built while the preset is still valid, and only then made stale, as when a
        // user leaves the menu open.
        ASSERT_TRUE (menuText (bar).startsWith ("1:Save\n")); // offered while the menu was built

        c.makeStale (preset);
        // The snapshot taken before the save must equal the one taken after it, proving that
        // nothing under the user folder was written, created or removed.
        const auto before = novu::test::snapshotOf (folders.userFolder);
        alerts.clear();

        if (c.folderMadeUnreadable)
        {
            // Mode 0 removes every right on the folder, so the save can neither look into it nor
            // write there.
            ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0), 0);
        }

        {
            // Root reads any folder: the save runs as an unprivileged user would.
            novu::test::UnprivilegedFileAccess access;

            // Without the right to act as another user the case cannot be tested; the folder's
            // rights are restored first so that it can be deleted.
            if (c.folderMadeUnreadable && ! access.permissionsHold())
            {
                ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
                folder.deleteRecursively();
                continue; // running as root without the right to act as another user
            }

            EXPECT_TRUE (novu::test::finishesWithoutAWriter (preset, [&] { PresetsBar::menuItemChosen (PresetsBar::saveItemId, &bar); }));
        }

        ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
        // The rights are restored before the snapshot, so it can read the folder just as it did
        // before the save.
        EXPECT_EQ (novu::test::snapshotOf (folders.userFolder), before);
        EXPECT_TRUE (presets.isDirty());
        EXPECT_EQ (buttonText (bar), "Bright*");
        ASSERT_EQ (alerts.size(), 1);
        // The alert names the preset's full path and the case's reason, so the user learns why
        // nothing was saved.
        EXPECT_TRUE (alerts[0].contains (preset.getFullPathName())) << alerts[0];
        EXPECT_TRUE (alerts[0].contains (c.reason)) << alerts[0];

        // Removed so that the next case creates the folder and preset afresh.
        folder.deleteRecursively();
    }
}
