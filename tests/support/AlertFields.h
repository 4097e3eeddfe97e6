#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace novu::test
{
/** The fields an alert asks the user to type into (the framework also writes longer text into an
    alert with read-only editors), top to bottom. */
std::vector<juce::TextEditor*> findAlertFields (juce::AlertWindow& alert);

/** Checks in a snapshot of the alert, saved as an artefact under the given name, that each of its
    fields stands out from it: most of the field's pixels differ from the alert's background (the
    snapshot's commonest colour) by a step of brightness the eye sees at a glance, and so does the
    field's caret from the field. */
void expectFieldsStandOut (juce::AlertWindow& alert, const juce::String& artefactName);
} // namespace novu::test
