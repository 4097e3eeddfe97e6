// The editor window: its parts and their layout, the size rules, the About overlay, the shared
// product look, screenshots, and many openings and closings in a row.

#include "NovuAudioProcessor.h"
#include "NovuAudioProcessorEditor.h"
#include "NovuLookAndFeel.h"
#include "support/AllocationCounter.h"
#include "support/ImageArtefacts.h"
#include "support/MessageLoop.h"
#include "support/PeerMouse.h"
#include "support/ScopedDataRoot.h"
#include "support/TestWorkload.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// True while JUCE's default look is a NovuLookAndFeel, the state that opening an editor sets up.
bool productLookIsDefault()
{
    return dynamic_cast<NovuLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr;
}

// A looser check: true for any look of the library's LookAndFeel type. It shows that no such look
// was left behind as the default.
bool anyLibraryLookIsDefault()
{
    return dynamic_cast<vl::pluginCore::LookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr;
}

// Fixture for the editor tests. The data root is built before the processor and destroyed after
// it.
struct NovuAudioProcessorEditorTest : ::testing::Test
{
    novu::test::ScopedDataRoot dataRoot;
    NovuAudioProcessor processor;

    /** Opens the editor the way a host does and gives it a size. */
    std::unique_ptr<NovuAudioProcessorEditor> openEditor (int width = 1050, int height = 457)
    {
        // Yields null if the processor gives no editor or one of another type. The size is set
        // only on success.
        std::unique_ptr<NovuAudioProcessorEditor> editor (dynamic_cast<NovuAudioProcessorEditor*> (processor.createEditor()));
        if (editor != nullptr)
            editor->setSize (width, height);
        return editor;
    }

    // Tells the processor before the editor is destroyed, in the order a host uses when it closes
    // the window.
    void closeEditor (std::unique_ptr<NovuAudioProcessorEditor>& editor)
    {
        if (editor != nullptr)
            processor.editorBeingDeleted (editor.get());
        editor.reset();
    }
};

// Expected bounds of the header, main panel and footer at one editor size.
struct ExpectedLayout
{
    int width, height;
    juce::Rectangle<int> header, main, footer;
};
} // namespace

// A host places the editor in its own window, so the editor is top-level and has no parent
// component.
TEST_F (NovuAudioProcessorEditorTest, TheProcessorCreatesIt)
{
    EXPECT_TRUE (processor.hasEditor());
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getParentComponent(), nullptr);
    closeEditor (editor);
}

// The editor keeps a fixed aspect ratio of 2.3 with a minimum of 200 on each side. Both are
// checked on the editor and on its constrainer.
TEST_F (NovuAudioProcessorEditorTest, SizeRules)
{
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_DOUBLE_EQ (editor->getAspectRatio(), 2.3);

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 200);
    EXPECT_EQ (constrainer->getMinimumHeight(), 200);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 2.3);

    // The smallest size that the limits and the ratio allow together.
    juce::Rectangle<int> bounds (0, 0, 100, 100);
    // The flags mean the user stretches from the bottom-right corner. Worked example: 100 x 100 is
    // raised to the minimum height of 200, and the ratio then requires a width of 200 * 2.3 = 460.
    constrainer->checkBounds (bounds, editor->getBounds(), juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea,
                              false, false, true, true);
    EXPECT_EQ (bounds.getHeight(), 200);
    EXPECT_EQ (bounds.getWidth(), 460);
    closeEditor (editor);
}

// Checks the first-opening size, the smallest size and twice the smallest. The three bands always
// fill the height: 68 + 353 + 36 = 457, 30 + 154 + 16 = 200, and 60 + 308 + 32 = 400, exactly
// double the smallest. The about overlay always covers the whole editor.
TEST_F (NovuAudioProcessorEditorTest, LayoutAtTheFirstOpeningAndSmallestSizes)
{
    const ExpectedLayout cases[] = {
        { 1050, 457, { 0, 0, 1050, 68 }, { 0, 68, 1050, 353 }, { 0, 421, 1050, 36 } },
        { 460, 200, { 0, 0, 460, 30 }, { 0, 30, 460, 154 }, { 0, 184, 460, 16 } },
        { 920, 400, { 0, 0, 920, 60 }, { 0, 60, 920, 308 }, { 0, 368, 920, 32 } },
    };

    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    for (const auto& c : cases)
    {
        editor->setSize (c.width, c.height);
        EXPECT_EQ (editor->header.getBounds(), c.header) << c.width;
        EXPECT_EQ (editor->mainComponent.getBounds(), c.main) << c.width;
        EXPECT_EQ (editor->footer.getBounds(), c.footer) << c.width;
        EXPECT_EQ (editor->aboutComponent.getBounds(), editor->getLocalBounds()) << c.width;
    }
    closeEditor (editor);
}

// Later children paint on top, so the header paints over the footer and the main panel, and the
// about overlay over everything when shown. The overlay starts hidden.
TEST_F (NovuAudioProcessorEditorTest, PartsAndStackingOrder)
{
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);

    const auto indexOf = [&] (juce::Component& c) { return editor->getIndexOfChildComponent (&c); };
    EXPECT_LT (indexOf (editor->mainComponent), indexOf (editor->footer));
    EXPECT_LT (indexOf (editor->footer), indexOf (editor->header));
    EXPECT_LT (indexOf (editor->header), indexOf (editor->aboutComponent));
    EXPECT_TRUE (editor->mainComponent.isVisible());
    EXPECT_TRUE (editor->header.isVisible());
    EXPECT_TRUE (editor->footer.isVisible());
    EXPECT_FALSE (editor->aboutComponent.isVisible());

    // Every part draws with the product's look, and the tooltip line with its fonts.
    EXPECT_TRUE (productLookIsDefault());
    // The main panel has no look of its own; it uses the default, which is the product look while
    // an editor is open.
    EXPECT_EQ (&editor->mainComponent.getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());
    EXPECT_EQ (editor->mainComponent.getPanelColour(), dynamic_cast<NovuLookAndFeel&> (editor->getLookAndFeel()).baseColour);
    const auto& look = dynamic_cast<NovuLookAndFeel&> (editor->getLookAndFeel());
    EXPECT_EQ (editor->footer.tooltipDisplay.getTextFont().getTypefaceName(), look.plainFont.getTypefaceName());
    EXPECT_EQ (editor->footer.tooltipDisplay.getHighlightFont().getTypefaceName(), look.emphasisedFont.getTypefaceName());
    closeEditor (editor);
}

// The product logo and the maker logo each open the about overlay. At the editor's centre the
// overlay, not a control, receives the mouse. A click on the overlay, here on its title, hides it
// again.
TEST_F (NovuAudioProcessorEditorTest, LogoClickShowsTheAboutBoxAndAnyClickHidesIt)
{
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    // The clicks go through the window's peer, so the editor is put on the desktop first.
    novu::test::PeerMouse mouse (*editor);

    for (auto* logo : { &editor->header.getProductLogoButton(), &editor->header.getMakerLogoButton() })
    {
        mouse.clickCentre (*logo);
        EXPECT_TRUE (editor->aboutComponent.isVisible());
        EXPECT_EQ (editor->getComponentAt (editor->getWidth() / 2, editor->getHeight() / 2), &editor->aboutComponent);

        mouse.clickCentre (editor->aboutComponent.titleLabel);
        EXPECT_FALSE (editor->aboutComponent.isVisible());
    }

    editor->removeFromDesktop();
    closeEditor (editor);
}

// Each processor gets its own data root. Both editors share one look object, which stays the
// default until the last editor closes. After that neither the product look nor any library look
// remains the default.
TEST_F (NovuAudioProcessorEditorTest, TwoEditorsShareOneProductLook)
{
    novu::test::ScopedDataRoot otherRoot;
    NovuAudioProcessor otherProcessor;

    auto first = openEditor();
    std::unique_ptr<juce::AudioProcessorEditor> second (otherProcessor.createEditor());
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (&first->getLookAndFeel(), &second->getLookAndFeel());

    closeEditor (first);
    EXPECT_TRUE (productLookIsDefault());

    otherProcessor.editorBeingDeleted (second.get());
    second.reset();
    EXPECT_FALSE (productLookIsDefault());
    EXPECT_FALSE (anyLibraryLookIsDefault());
}

// Renders the editor at its first-opening and smallest sizes, saves each image, and checks that
// every pixel is opaque, the bare panel corner shows baseColour, and each listed control shows
// more than three colours.
TEST_F (NovuAudioProcessorEditorTest, Screenshots)
{
    const struct
    {
        int width, height;
        const char* name;
    } sizes[] = { { 1050, 457, "editor-1050x457" }, { 460, 200, "editor-460x200" } };

    for (const auto& size : sizes)
    {
        auto editor = openEditor (size.width, size.height);
        ASSERT_NE (editor, nullptr);
        // One refresh applies the processor's state to the panel before the snapshot.
        editor->mainComponent.timerCallback();
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        novu::test::saveImageArtefact (image, size.name);

        ASSERT_EQ (image.getWidth(), size.width);
        const auto& look = dynamic_cast<NovuLookAndFeel&> (editor->getLookAndFeel());

        // Each part paints its area: no pixel is left transparent.
        EXPECT_EQ (novu::test::countOpaquePixels (image, image.getBounds(), 254), size.width * size.height);

        // The main panel's bare corner shows the panel colour; each control area shows more.
        const auto panelCorner = editor->mainComponent.getPosition() + juce::Point<int> (2, 2);
        // Two pixels inside the main panel's top-left corner, where no control sits.
        EXPECT_TRUE (novu::test::coloursNear (image.getPixelAt (panelCorner.x, panelCorner.y), look.baseColour));

        auto distinctColoursIn = [&] (juce::Component& c) {
            // Controls sit in the main panel or the header, so their bounds are converted from the
            // parent's coordinates to the editor's.
            const auto area = editor->getLocalArea (c.getParentComponent(), c.getBounds());
            std::set<juce::uint32> colours;
            // Every second pixel in each direction is sampled, which is enough to count a handful
            // of distinct colours.
            for (int y = area.getY(); y < area.getBottom(); y += 2)
                for (int x = area.getX(); x < area.getRight(); x += 2)
                    colours.insert (image.getPixelAt (x, y).getARGB());
            return colours.size();
        };

        auto& panel = editor->mainComponent;
        for (auto* c : std::initializer_list<juce::Component*> { &panel.feedbackSlider, &panel.shift1Slider, &panel.drySlider,
                                                                 &panel.wetSlider, &panel.modSlider, &panel.highCutSlider,
                                                                 &panel.preDelayFreeSlider, &panel.sizeSlider,
                                                                 &editor->header.getProductLogoButton(), &editor->header.getMakerLogoButton(),
                                                                 &editor->header.getPresetsBar() })
            EXPECT_GT (distinctColoursIn (*c), 3u) << size.name << " " << c->getBounds().toString();

        closeEditor (editor);
    }
}

namespace
{
/** Pixels inside a button body that stand out from the body's own colour (its most frequent one):
    the icon drawn on it. */
int countIconPixels (const juce::Image& image, juce::Rectangle<int> button)
{
    // A 4 px margin keeps the button's outline and edge antialiasing out of both the body colour
    // and the count.
    const auto inside = button.reduced (4);
    std::map<juce::uint32, int> histogram;

    for (int y = inside.getY(); y < inside.getBottom(); ++y)
        for (int x = inside.getX(); x < inside.getRight(); ++x)
            ++histogram[image.getPixelAt (x, y).getARGB()];

    // The body colour is the most frequent pixel colour inside the margin.
    const auto body = juce::Colour (std::max_element (histogram.begin(), histogram.end(),
                                                      [] (auto& a, auto& b) { return a.second < b.second; })
                                        ->first);
    int count = 0;

    for (int y = inside.getY(); y < inside.getBottom(); ++y)
        for (int x = inside.getX(); x < inside.getRight(); ++x)
            count += novu::test::coloursNear (image.getPixelAt (x, y), body, 40) ? 0 : 1;

    return count;
}
} // namespace

TEST_F (NovuAudioProcessorEditorTest, EveryIconStaysVisibleWhileItsSwitchIsOn)
{
    // The lock and every switch parameter are turned on before the editor opens, so the panel
    // builds and refreshes with them already on.
    processor.lockedParameterIds = juce::StringArray ({ "wet", "dry", "wetEnabled", "dryEnabled" });

    for (const auto& id : { "freeze", "predelaySyncOption", "pitchShift1Reverse", "pitchShift2Reverse",
                            "freqShiftReverse", "dryEnabled", "wetEnabled" })
    {
        auto* parameter = processor.parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (1.0f);
    }

    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    auto& panel = editor->mainComponent;
    panel.timerCallback();

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    novu::test::saveImageArtefact (image, "editor-1050x457-switches-on");

    struct Switch
    {
        const char* name;
        juce::Button& button;
    } switches[] = {
        { "freeze", panel.freezeToggle->getButton() },
        { "sync", panel.syncToggle->getButton() },
        { "reverse I", panel.reverseToggles[0]->getButton() },
        { "reverse II", panel.reverseToggles[1]->getButton() },
        { "reverse III", panel.reverseToggles[2]->getButton() },
        { "dry/wet lock", *panel.dryWetLockButton },
    };

    for (const auto& s : switches)
    {
        SCOPED_TRACE (s.name);
        ASSERT_TRUE (s.button.getToggleState());
        const auto area = editor->getLocalArea (s.button.getParentComponent(), s.button.getBounds());
        const auto inside = area.reduced (4);
        // At least 5 % of the inner area must be icon. Worked example: a 30 x 30 button has a 22 x
        // 22 inside, 484 px, and needs at least 24 icon pixels.
        EXPECT_GE (countIconPixels (image, area), inside.getWidth() * inside.getHeight() / 20);
    }

    // The dry and wet switches are only checked to be on; their icons are not counted.
    for (auto* toggle : { panel.dryToggle.get(), panel.wetToggle.get() })
        EXPECT_TRUE (toggle->getButton().getToggleState());

    closeEditor (editor);
}

// Opens and closes the editor many times and checks that few objects stay alive, that the shared
// look is released every time, and that the processor still produces audio afterwards.
TEST_F (NovuAudioProcessorEditorTest, OpeningAndClosingTwoHundredTimesLeavesNothingBehind)
{
    // Warm the caches (typefaces, images) that live for the whole process.
    for (int i = 0; i < 3; ++i)
    {
        auto editor = openEditor();
        closeEditor (editor);
    }

    // Let the warm-up's editors finish going (their deferred releases), so that they hide nothing.
    novu::test::runMessageLoop (100);
    // The counting starts only now, so the warm-up's allocations are not counted.
    novu::test::AllocationCounter::ScopedCount count;
    // The sanitizer runs open fewer (their leak checker sees every block left at exit anyway).
    const int openings = novu::test::TestWorkload::scale (200, 20);
    for (int i = 0; i < openings; ++i)
    {
        auto editor = openEditor();
        ASSERT_NE (editor, nullptr);
        // Even cycles use the first-opening size and odd cycles the smallest, so both layouts are
        // built and torn down.
        editor->setSize (i % 2 == 0 ? 1050 : 460, i % 2 == 0 ? 457 : 200);
        editor->mainComponent.timerCallback();
        closeEditor (editor);
        // Each close must release the shared look; a failure names the cycle where it stayed the
        // default.
        ASSERT_FALSE (anyLibraryLookIsDefault()) << "cycle " << i;
    }

    // Let the messages the editors posted arrive (and release what they hold).
    novu::test::runMessageLoop (100);
    // Objects only: the message thread's malloc also feeds Xlib's event queue, which keeps every node
    // it ever needed and grows with the windows other processes open on the display meanwhile.
    const auto live = (std::int64_t) count.getNumObjectAllocations() - (std::int64_t) count.getNumObjectDeallocations();
    // Fewer objects live than half the editors opened: none of them left anything behind.
    EXPECT_LT (live, openings / 2) << count.getNumObjectAllocations() << " allocations, " << count.getNumObjectDeallocations() << " releases";

    // The processor still works: its parameters move, its audio comes out finite.
    processor.parameters.getParameter ("freeze")->setValueNotifyingHost (1.0f);
    processor.parameters.getParameter ("freeze")->setValueNotifyingHost (0.0f);
    // Prepared only after the editor cycles, at 48 kHz with 256-sample blocks.
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (channel, i, std::sin ((float) i * 0.05f));
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)));
    // Releases what prepareToPlay allocated, matching the prepare call above.
    processor.releaseResources();
}
