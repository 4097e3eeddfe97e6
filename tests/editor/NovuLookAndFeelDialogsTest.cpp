// The framework's own dialogs under the product's look, which is the framework's default while an
// editor is open: the alert a failed preset save raises, the save dialogue the framework builds
// when the system offers none, and the alerts that dialogue opens in turn.

#include "NovuLookAndFeel.h"
#include "support/AlertFields.h"
#include "support/ImageArtefacts.h"
#include "support/KeyboardFocus.h"
#include "support/MessageLoop.h"
#include "support/PeerKeyboard.h"
#include "support/PeerMouse.h"
#include "support/ScopedDataRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>

namespace
{
/** Renders like the software renderer and notes what was drawn: every glyph with the font it was
    drawn in, and the bounds of every filled shape (in the painted component's coordinates). */
class RecordingContext : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    struct Glyph
    {
        juce::Point<float> origin;
        juce::Font font;
    };

    explicit RecordingContext (const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer (image) {}

    void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override
    {
        glyphs.push_back ({ { transform.mat02, transform.mat12 }, getFont() });
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
    }

    void fillPath (const juce::Path& path, const juce::AffineTransform& transform) override
    {
        shapes.push_back (path.getBoundsTransformed (transform));
        juce::LowLevelGraphicsSoftwareRenderer::fillPath (path, transform);
    }

    std::vector<Glyph> glyphs;
    std::vector<juce::Rectangle<float>> shapes;
};

template <typename ComponentType>
std::vector<ComponentType*> findAll (juce::Component& parent)
{
    std::vector<ComponentType*> found;
    for (auto* child : parent.getChildren())
    {
        if (! child->isVisible())
            continue;
        if (auto* c = dynamic_cast<ComponentType*> (child))
            found.push_back (c);
        for (auto* c : findAll<ComponentType> (*child))
            found.push_back (c);
    }
    return found;
}

int countPrintedCharacters (const juce::String& text)
{
    return text.removeCharacters (" \t\r\n").length();
}

/** Checks that a text button shows its whole text on one line, unsqueezed, inside the button, in
    the font the look gives that text when nothing squeezes it. */
void expectWholeText (juce::TextButton& button)
{
    const auto text = button.getButtonText();
    SCOPED_TRACE ("button \"" + text + "\" " + button.getBounds().toString());

    juce::Image image (juce::Image::ARGB, juce::jmax (1, button.getWidth()), juce::jmax (1, button.getHeight()), true);
    RecordingContext context (image);
    {
        juce::Graphics g (context);
        button.paintEntireComponent (g, true);
    }

    const auto& glyphs = context.glyphs;
    ASSERT_FALSE (glyphs.empty());
    EXPECT_EQ ((int) glyphs.size(), countPrintedCharacters (text)) << "every letter, no ellipsis";

    const auto offTheLine = std::count_if (glyphs.begin(), glyphs.end(), [&] (const auto& glyph) { return glyph.origin.y != glyphs.front().origin.y; });
    const auto squeezed = std::count_if (glyphs.begin(), glyphs.end(), [] (const auto& glyph) { return glyph.font.getHorizontalScale() < 1.0f; });
    EXPECT_EQ (offTheLine, 0) << "one line";
    EXPECT_EQ (squeezed, 0) << "not squeezed sideways";

    const auto& font = glyphs.front().font;
    const auto lastLetter = juce::String::charToString (text.trim().getLastCharacter());
    const auto left = glyphs.front().origin.x;
    const auto right = glyphs.back().origin.x + font.getStringWidthFloat (lastLetter);
    EXPECT_GE (left, 0.0f);
    EXPECT_LE (right, (float) button.getWidth());

    juce::TextButton roomy (text);
    roomy.setSize (100000, button.getHeight());
    EXPECT_FLOAT_EQ (font.getHeight(), button.getLookAndFeel().getTextButtonFont (roomy, button.getHeight()).getHeight())
        << "the text keeps the font it has when nothing squeezes it";
}

void expectWholeIcon (juce::DrawableButton& button)
{
    SCOPED_TRACE ("icon button \"" + button.getName() + "\" " + button.getBounds().toString());
    auto* image = button.getCurrentImage();
    ASSERT_NE (image, nullptr);
    const auto imageBounds = image->getBoundsInParent();
    EXPECT_FALSE (imageBounds.isEmpty());
    EXPECT_TRUE (button.getLocalBounds().contains (imageBounds)) << imageBounds.toString();
}

void expectEveryButtonWhole (juce::Component& dialog)
{
    const auto textButtons = findAll<juce::TextButton> (dialog);
    EXPECT_FALSE (textButtons.empty());
    for (auto* button : textButtons)
        expectWholeText (*button);

    for (auto* button : findAll<juce::DrawableButton> (dialog))
        expectWholeIcon (*button);
}

/** The alert's icon is every shape it fills that is smaller than the alert (its frame and
    background span it). The icon must lie inside the alert, left of its text and above its
    buttons. */
void expectIconInside (juce::AlertWindow& alert)
{
    SCOPED_TRACE ("alert \"" + alert.getName() + "\" " + alert.getBounds().toString());

    juce::Image image (juce::Image::ARGB, alert.getWidth(), alert.getHeight(), true);
    RecordingContext context (image);
    {
        juce::Graphics g (context);
        static_cast<juce::Component&> (alert).paint (g); // the alert's own drawing, without its buttons
    }

    const auto alertBounds = alert.getLocalBounds().toFloat();
    juce::Rectangle<float> icon;
    for (const auto& shape : context.shapes)
        if (shape.getWidth() < alertBounds.getWidth() - 4.0f)
            icon = icon.isEmpty() ? shape : icon.getUnion (shape);

    ASSERT_FALSE (icon.isEmpty()) << "an icon is drawn";
    EXPECT_TRUE (alertBounds.contains (icon)) << icon.toString();

    auto textLeft = alertBounds.getRight();
    for (const auto& glyph : context.glyphs)
        textLeft = juce::jmin (textLeft, glyph.origin.x);
    EXPECT_LE (icon.getRight(), textLeft) << "left of the text";

    for (auto* button : findAll<juce::Button> (alert))
        EXPECT_LE (icon.getBottom(), (float) button->getY()) << "above the buttons";
}

juce::Component* currentDialog()
{
    return juce::Component::getCurrentlyModalComponent();
}

/** Dismisses the open dialogs down to the given one (all of them for none); the framework deletes
    them on the message loop. */
void closeDialogsAbove (juce::Component* keep)
{
    while (auto* dialog = currentDialog())
    {
        if (dialog == keep)
            break;
        dialog->exitModalState (0);
    }
    novu::test::runMessageLoop();
}

/** Installs a translation table for its own lifetime, then puts the previous one back. */
class ScopedLanguage
{
public:
    explicit ScopedLanguage (const juce::String& code)
    {
        if (auto* current = juce::LocalisedStrings::getCurrentMappings())
            previous = std::make_unique<juce::LocalisedStrings> (*current);
        vl::pluginCore::LocalisedStringsManager().setLanguage (code);
    }

    ~ScopedLanguage() { juce::LocalisedStrings::setCurrentMappings (previous.release()); }

private:
    std::unique_ptr<juce::LocalisedStrings> previous;
};

struct EditorSize
{
    int width, height;
};

// The editor's smallest size (its minimum height at the ratio 2.3), its first size, and its largest.
constexpr EditorSize editorSizes[] = { { 460, 200 }, { 1050, 457 }, { 10000, 4348 } };
constexpr EditorSize smallestAndLargestEditorSizes[] = { editorSizes[0], editorSizes[std::size (editorSizes) - 1] };

juce::String sizeName (const EditorSize& size)
{
    return juce::String (size.width) + "x" + juce::String (size.height);
}

struct FrameworkDialogs : ::testing::Test
{
    novu::test::ScopedDataRoot dataRoot;
    SharedNovuLookAndFeel lookAndFeel; // what an open editor puts in force
    std::unique_ptr<juce::FileChooser> chooser;

    void SetUp() override
    {
        ASSERT_NE (dynamic_cast<NovuLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
        presetFolder = dataRoot.getUserFolder().getChildFile ("presets");
        ASSERT_TRUE (presetFolder.createDirectory());
        ASSERT_TRUE (presetFolder.getChildFile ("Existing.vlpreset").replaceWithText ("<preset/>"));
    }

    void TearDown() override
    {
        closeDialogsAbove (nullptr);
        chooser.reset();
    }

    /** The editor base writes its size into the look on every resize. */
    void setEditorSize (const EditorSize& size)
    {
        lookAndFeel->get().editorWidth = size.width;
        lookAndFeel->get().editorHeight = size.height;
    }

    juce::AlertWindow* openPresetNotSavedAlert()
    {
        const auto file = presetFolder.getChildFile ("Cathedral.vlpreset");
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, TRANS ("Preset not saved"),
                                                TRANS ("This file could not be written:") + "\n" + file.getFullPathName()
                                                    + "\n\n" + TRANS ("The existing file could not be replaced."));
        return dynamic_cast<juce::AlertWindow*> (currentDialog());
    }

    /** The save dialogue as the framework builds it when the system has no dialogue of its own. */
    juce::FileChooserDialogBox* openSaveDialogue()
    {
        chooser = std::make_unique<juce::FileChooser> ("save...", presetFolder, "*.vlpreset", false);
        chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::warnAboutOverwriting,
                              [] (const juce::FileChooser&) {});
        return dynamic_cast<juce::FileChooserDialogBox*> (currentDialog());
    }

    static juce::TextButton* findButton (juce::Component& dialog, const juce::String& text)
    {
        for (auto* button : findAll<juce::TextButton> (dialog))
            if (button->getButtonText() == text)
                return button;
        return nullptr;
    }

    /** Clicks a button of the dialogue and returns the alert it opens. */
    static juce::AlertWindow* openAlertFrom (juce::Component& dialog, const juce::String& buttonText)
    {
        auto* button = findButton (dialog, buttonText);
        if (button == nullptr)
            return nullptr;
        button->triggerClick();
        novu::test::runMessageLoopUntil ([&dialog] { return currentDialog() != &dialog; });
        return dynamic_cast<juce::AlertWindow*> (currentDialog());
    }

    /** The save dialogue once its browser lists the preset folder, which it reads on a thread of
        its own. */
    juce::FileChooserDialogBox* openListedSaveDialogue()
    {
        auto* dialog = openSaveDialogue();
        if (dialog == nullptr)
            return nullptr;

        novu::test::runMessageLoopUntil ([dialog] {
            for (auto* list : findAll<juce::ListBox> (*dialog))
                if (list->getModel() != nullptr && list->getModel()->getNumRows() > 0)
                    return true;
            return false;
        });
        novu::test::runMessageLoop();
        return dialog;
    }

    /** The dialogue asks before it replaces a file. */
    static juce::AlertWindow* openOverwriteAlert (juce::FileChooserDialogBox& dialog)
    {
        auto browsers = findAll<juce::FileBrowserComponent> (dialog);
        if (browsers.size() != 1)
            return nullptr;
        browsers.front()->setFileName ("Existing.vlpreset");
        return openAlertFrom (dialog, browsers.front()->getActionVerb());
    }

    /** Opens, one after the other, every dialog the product can bring up through the framework
        and hands each to the check while it is open: the alert of a failed save, the save
        dialogue, then from the dialogue the alert that asks before replacing a file and the one
        that names a new folder. */
    void forEachDialog (const std::function<void (juce::Component& dialog, const juce::String& name)>& check)
    {
        auto* alert = openPresetNotSavedAlert();
        ASSERT_NE (alert, nullptr);
        check (*alert, "preset-not-saved");
        closeDialogsAbove (nullptr);

        auto* dialog = openListedSaveDialogue();
        ASSERT_NE (dialog, nullptr);
        ASSERT_NE (findButton (*dialog, TRANS ("New Folder")), nullptr);
        check (*dialog, "save");

        auto* overwriteAlert = openOverwriteAlert (*dialog);
        ASSERT_NE (overwriteAlert, nullptr);
        check (*overwriteAlert, "overwrite");
        closeDialogsAbove (dialog);

        auto* newFolderAlert = openAlertFrom (*dialog, TRANS ("New Folder"));
        ASSERT_NE (newFolderAlert, nullptr);
        check (*newFolderAlert, "new-folder");
        closeDialogsAbove (nullptr);
    }

    juce::File presetFolder;
};

TEST_F (FrameworkDialogs, EveryButtonShowsItsWholeText)
{
    for (const auto* language : { "en", "fr", "es", "pt" })
    {
        const ScopedLanguage scopedLanguage (language);

        for (const auto& size : editorSizes)
        {
            SCOPED_TRACE (juce::String (language) + " editor " + sizeName (size));
            setEditorSize (size);
            ASSERT_NO_FATAL_FAILURE (forEachDialog ([] (juce::Component& dialog, const juce::String&) { expectEveryButtonWhole (dialog); }));
        }
    }
}

TEST_F (FrameworkDialogs, AlertIconLiesInsideTheAlert)
{
    for (const auto& size : editorSizes)
    {
        SCOPED_TRACE ("editor " + sizeName (size));
        setEditorSize (size);

        int alertsWithIcons = 0;
        ASSERT_NO_FATAL_FAILURE (forEachDialog ([&alertsWithIcons] (juce::Component& dialog, const juce::String&) {
            auto* alert = dynamic_cast<juce::AlertWindow*> (&dialog);
            if (alert != nullptr && alert->getAlertType() != juce::MessageBoxIconType::NoIcon)
            {
                expectIconInside (*alert);
                ++alertsWithIcons;
            }
        }));
        EXPECT_EQ (alertsWithIcons, 2) << "the failed save and the question before replacing a file";

        for (const auto icon : { juce::MessageBoxIconType::InfoIcon, juce::MessageBoxIconType::QuestionIcon })
        {
            juce::AlertWindow::showMessageBoxAsync (icon, "Novu", "A short message.");
            auto* other = dynamic_cast<juce::AlertWindow*> (currentDialog());
            ASSERT_NE (other, nullptr);
            expectIconInside (*other);
            closeDialogsAbove (nullptr);
        }
    }
}

TEST_F (FrameworkDialogs, Screenshots)
{
    for (const auto& size : editorSizes)
    {
        setEditorSize (size);
        ASSERT_NO_FATAL_FAILURE (forEachDialog ([&size] (juce::Component& dialog, const juce::String& name) {
            const auto image = dialog.createComponentSnapshot (dialog.getLocalBounds(), true, 1.0f);
            novu::test::saveImageArtefact (image, "dialog-" + name + "-" + sizeName (size));
        }));
    }
}

TEST_F (FrameworkDialogs, NewFolderFieldStandsOutFromTheAlert)
{
    for (const auto& size : smallestAndLargestEditorSizes)
    {
        SCOPED_TRACE ("editor " + sizeName (size));
        setEditorSize (size);

        auto* dialog = openListedSaveDialogue();
        ASSERT_NE (dialog, nullptr);
        auto* alert = openAlertFrom (*dialog, TRANS ("New Folder"));
        ASSERT_NE (alert, nullptr);
        novu::test::runMessageLoop(); // what the alert shows once it has settled

        EXPECT_EQ (novu::test::findAlertFields (*alert).size(), 1u);
        novu::test::expectFieldsStandOut (*alert, "alert-field-new-folder-" + sizeName (size));

        closeDialogsAbove (nullptr);
    }
}

TEST_F (FrameworkDialogs, NewFolderFieldHasTheFocusAndReturnCreatesTheTypedFolder)
{
    for (const auto& size : smallestAndLargestEditorSizes)
    {
        SCOPED_TRACE ("editor " + sizeName (size));
        setEditorSize (size);

        auto* dialog = openListedSaveDialogue();
        ASSERT_NE (dialog, nullptr);
        auto* newFolderButton = findButton (*dialog, TRANS ("New Folder"));
        ASSERT_NE (newFolderButton, nullptr);
        novu::test::PeerMouse (*dialog).clickCentre (*newFolderButton);
        ASSERT_TRUE (novu::test::runMessageLoopUntil ([dialog] { return currentDialog() != dialog; }));
        auto* alert = dynamic_cast<juce::AlertWindow*> (currentDialog());
        ASSERT_NE (alert, nullptr);

        const auto fields = novu::test::findAlertFields (*alert);
        ASSERT_EQ (fields.size(), 1u);
        auto* field = fields.front();

        // Nothing but the display's focus for the alert's window is asked for.
        ASSERT_TRUE (novu::test::waitForKeyboardFocusOn (*field)) << novu::test::describeKeyboardFocus();

        // The keys go where the focus is now: nothing can move it before they are handled.
        const auto name = "Sketches " + sizeName (size);
        novu::test::PeerKeyboard keyboard (*alert);
        keyboard.type (name);
        EXPECT_EQ (field->getText(), name);
        novu::test::saveImageArtefact (alert->createComponentSnapshot (alert->getLocalBounds(), true, 1.0f),
                                       "alert-field-new-folder-typed-" + sizeName (size));
        keyboard.press (juce::KeyPress (juce::KeyPress::returnKey));

        const juce::Component::SafePointer<juce::Component> closing (alert);
        ASSERT_TRUE (novu::test::runMessageLoopUntil ([&closing] { return closing == nullptr; })) << "Return closes the alert";
        novu::test::runMessageLoop();
        EXPECT_TRUE (presetFolder.getChildFile (name).isDirectory()) << "no folder " << name;

        closeDialogsAbove (nullptr);
    }
}
} // namespace
