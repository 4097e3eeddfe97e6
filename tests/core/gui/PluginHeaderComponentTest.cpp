/*
 * Tests for PluginHeaderComponent: its pixel layout at two sizes and at zero size, logo buttons
 * that fire onLogoClicked on the press, undo and redo buttons that drive whatever UndoManager the
 * header was given (or none), icon fills derived from the background colour, and the font rule for
 * text buttons placed inside the header. Each TEST_F gets a fresh fixture, so every header is
 * built on its own processor's presets manager and undo manager. The fixture's members are built
 * in declaration order, so the look and the data root exist before the processor and are destroyed
 * after it.
 */
#include "support/CoreTestProcessor.h"
#include "support/ScopedDataRoot.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

using vl::pluginCore::PluginHeaderComponent;

namespace
{
struct HeaderFixture : ::testing::Test
{
    // The look whose colours the header takes in the product, where the editor base installs it.
    vl::pluginCore::SharedCoreLookAndFeel coreLookAndFeel;
    // Declared before the processor, so it is constructed first and destroyed last.
    novu::test::ScopedDataRoot dataRoot;
    std::unique_ptr<novu::test::CoreTestProcessor> processor = novu::test::makeCoreTestProcessor();
};
} // namespace

// The expected rectangles show the rules the layout keeps. Logos are inset vertically by the same
// amount top and bottom (68 gives 6 + 56 + 6; 30 gives 3 + 24 + 3). The maker logo's right inset
// equals the product logo's left inset (1050 - 822 - 197 = 31; 200 - 157 - 37 = 6). The presets
// bar is centred (354 + 342 / 2 = 525 = 1050 / 2; 67 + 66 / 2 = 100).
TEST_F (HeaderFixture, LayoutTables)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> productLogo, makerLogo, presetsBar;
    } cases[] = {
        { 1050, 68, { 31, 6, 98, 56 }, { 822, 6, 197, 56 }, { 354, 14, 342, 40 } },
        { 200, 30, { 6, 3, 18, 24 }, { 157, 3, 37, 24 }, { 67, 6, 66, 18 } },
    };

    for (const auto& c : cases)
    {
        // Labels any failure inside the loop with the size being checked.
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        // A new header for each case, so nothing from a previous size carries over.
        PluginHeaderComponent header (processor->presetsManager, &processor->undoManager);
        header.setSize (c.width, c.height);

        EXPECT_EQ (header.getProductLogoButton().getBounds(), c.productLogo);
        EXPECT_EQ (header.getMakerLogoButton().getBounds(), c.makerLogo);
        EXPECT_EQ (header.getPresetsBar().getBounds(), c.presetsBar);

        // Undo and redo exist but the layout gives them no place.
        EXPECT_TRUE (header.getUndoButton().isVisible());
        // Visible yet with empty bounds: the buttons stay in the tree but take no space.
        EXPECT_TRUE (header.getUndoButton().getBounds().isEmpty());
        EXPECT_TRUE (header.getRedoButton().getBounds().isEmpty());
    }

    // A null undo manager is accepted, and a zero size must collapse the widths to 0 rather than
    // leave them negative.
    PluginHeaderComponent empty (processor->presetsManager, nullptr);
    empty.setSize (0, 0);
    EXPECT_EQ (empty.getPresetsBar().getWidth(), 0);
    EXPECT_EQ (empty.getMakerLogoButton().getWidth(), 0);
}

// Both logos must report getTriggeredOnMouseDown and fire the callback exactly once, on the down
// event alone.
TEST_F (HeaderFixture, LogosActOnThePressNotTheRelease)
{
    PluginHeaderComponent header (processor->presetsManager, &processor->undoManager);
    header.setSize (1050, 68);
    int clicks = 0;
    header.onLogoClicked = [&] { ++clicks; };

    for (auto* logo : { &header.getProductLogoButton(), &header.getMakerLogoButton() })
    {
        EXPECT_TRUE (logo->getTriggeredOnMouseDown());
        const auto before = clicks;
        const auto centre = logo->getLocalBounds().getCentre().toFloat();

        juce::Component& component = *logo; // the handlers are public on the component
        // The pointer enters before it presses, as a real mouse would.
        component.mouseEnter (novu::test::makeMouseEvent (*logo, centre, {}));
        component.mouseDown (novu::test::makeMouseEvent (*logo, centre, novu::test::leftButton));
        EXPECT_EQ (clicks, before + 1);

        // The release must not fire the callback a second time.
        component.mouseUp (novu::test::makeMouseEvent (*logo, centre, {}));
        EXPECT_EQ (clicks, before + 1);
    }

    // With the callback cleared, the button's own onClick must still be callable without effect.
    header.onLogoClicked = nullptr;
    header.getMakerLogoButton().onClick(); // no callback: nothing happens
}

TEST_F (HeaderFixture, UndoAndRedoButtonsWorkOnTheUndoManager)
{
    // A local UndoManager, so the test knows exactly which transaction exists.
    juce::UndoManager undoManager;
    juce::ValueTree tree ("T");
    // One transaction that adds "x"; undoing it removes the property, since the tree had none
    // before.
    undoManager.beginNewTransaction();
    tree.setProperty ("x", 1, &undoManager);

    PluginHeaderComponent header (processor->presetsManager, &undoManager);
    header.getUndoButton().onClick();
    EXPECT_FALSE (tree.hasProperty ("x"));
    header.getRedoButton().onClick();
    EXPECT_TRUE (tree.hasProperty ("x"));

    // Without an undo manager both buttons must do nothing and must not fail.
    PluginHeaderComponent withoutHistory (processor->presetsManager, nullptr);
    withoutHistory.getUndoButton().onClick();
    withoutHistory.getRedoButton().onClick();
}

// Each icon's normal, over and down images are DrawablePaths filled with the background contrasted
// by 0.8, 0.65 and 0.75 respectively.
TEST_F (HeaderFixture, IconColoursContrastWithTheBackground)
{
    PluginHeaderComponent header (processor->presetsManager, nullptr);
    const juce::Colour background (0xff202830);
    header.setColour (PluginHeaderComponent::backgroundColourId, background);
    // The product logo takes its colours when setLogo is called, which is why the background is
    // set first.
    header.setLogo (vl::pluginCore::getNotePath());

    // Yields transparentBlack for any image that is not a DrawablePath, so a wrong image type
    // fails the comparison instead of crashing.
    const auto fillOf = [] (juce::Drawable* d) {
        auto* drawable = dynamic_cast<juce::DrawablePath*> (d);
        return drawable != nullptr ? drawable->getFill().colour : juce::Colours::transparentBlack;
    };

    for (auto* button : { &header.getMakerLogoButton(), &header.getProductLogoButton(), &header.getUndoButton() })
    {
        EXPECT_EQ (fillOf (button->getNormalImage()), background.contrasting (0.8f));
        EXPECT_EQ (fillOf (button->getOverImage()), background.contrasting (0.65f));
        EXPECT_EQ (fillOf (button->getDownImage()), background.contrasting (0.75f));
    }

    // The product logo keeps its colours until it is set again; the maker's follows the header.
    header.setColour (PluginHeaderComponent::backgroundColourId, juce::Colours::white);
    // The maker logo is recoloured by the background change, while the product logo keeps the fill
    // computed at setLogo.
    EXPECT_EQ (fillOf (header.getMakerLogoButton().getNormalImage()), juce::Colours::white.contrasting (0.8f));
    EXPECT_EQ (fillOf (header.getProductLogoButton().getNormalImage()), background.contrasting (0.8f));
    EXPECT_TRUE (header.isOpaque());
}

// Queries the library's LookAndFeel directly for a TextButton that is a child of the header.
TEST_F (HeaderFixture, TextButtonsInsideTheHeaderFillTheirHeight)
{
    vl::pluginCore::LookAndFeel lookAndFeel;
    PluginHeaderComponent header (processor->presetsManager, &processor->undoManager);
    juce::TextButton button ("Presets...");
    header.addAndMakeVisible (button);

    struct Case
    {
        int height;
        float fontHeight;
    };
    // A height of 30 gives 24, four fifths of it; a height of 5 gives 8 rather than 4, so a very
    // short button does not get a proportional font.
    const Case cases[] = { { 30, 24.0f }, { 5, 8.0f } };

    for (const auto& c : cases)
    {
        button.setBounds (0, 0, 20, c.height); // too narrow for the text: the header rule does not fit widths
        EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, c.height).getHeight(), c.fontHeight) << c.height;
    }
}
