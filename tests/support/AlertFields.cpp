#include "AlertFields.h"

#include "ImageArtefacts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace novu::test
{
namespace
{
// A few percent of full scale: a field drawn in the alert's own colour, at most with a line under
// it, stays below this everywhere but on that line.
constexpr int visibleColourStep = 10;
constexpr float shownFieldShare = 0.8f;

/** The field's caret, shown or not (it blinks, and shows only while the field has the focus). */
juce::CaretComponent* findCaret (juce::Component& component)
{
    for (auto* child : component.getChildren())
    {
        if (auto* caret = dynamic_cast<juce::CaretComponent*> (child))
            return caret;
        if (auto* caret = findCaret (*child))
            return caret;
    }
    return nullptr;
}
} // namespace

std::vector<juce::TextEditor*> findAlertFields (juce::AlertWindow& alert)
{
    std::vector<juce::TextEditor*> fields;
    for (auto* child : alert.getChildren())
        if (auto* editor = dynamic_cast<juce::TextEditor*> (child); editor != nullptr && editor->isVisible() && ! editor->isReadOnly())
            fields.push_back (editor);

    std::sort (fields.begin(), fields.end(), [] (auto* a, auto* b) { return a->getY() < b->getY(); });
    return fields;
}

void expectFieldsStandOut (juce::AlertWindow& alert, const juce::String& artefactName)
{
    const auto snapshot = alert.createComponentSnapshot (alert.getLocalBounds(), true, 1.0f);
    saveImageArtefact (snapshot, artefactName);

    const auto fields = findAlertFields (alert);
    EXPECT_FALSE (fields.empty());

    const auto background = commonestColour (snapshot, snapshot.getBounds());
    for (auto* field : fields)
    {
        const auto area = field->getBounds();
        const auto pixels = area.getWidth() * area.getHeight();
        const auto unlike = countPixelsUnlike (snapshot, area, background, visibleColourStep);
        EXPECT_GE ((float) unlike, shownFieldShare * (float) pixels)
            << "field \"" << field->getName() << "\" " << area.toString() << ": " << unlike << " of its " << pixels
            << " pixels differ from the alert's background " << background.toDisplayString (true);

        // Where typing goes must show as well as the field does.
        auto* caret = findCaret (*field);
        ASSERT_NE (caret, nullptr) << "field \"" << field->getName() << "\"";
        const auto fieldColour = commonestColour (snapshot, area);
        const auto caretOnField = fieldColour.overlaidWith (caret->findColour (juce::CaretComponent::caretColourId, true));
        EXPECT_FALSE (coloursNear (caretOnField, fieldColour, visibleColourStep))
            << "field \"" << field->getName() << "\": caret " << caretOnField.toDisplayString (true) << " on "
            << fieldColour.toDisplayString (true);
    }
}
} // namespace novu::test
