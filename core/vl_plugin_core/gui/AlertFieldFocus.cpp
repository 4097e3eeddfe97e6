namespace vl::pluginCore
{

namespace
{
// Set on an alert once one of its fields has held the keyboard focus.
constexpr const char* fieldHadFocusProperty = "fieldHadKeyboardFocus";

// How often to look again whether the display has given the alert's window the focus.
constexpr int displayFocusCheckIntervalMs = 100;

bool isFieldOf (const juce::AlertWindow& alert, const juce::Component* component)
{
    return component != nullptr && getAlertOfField (*component) == &alert;
}

bool holdsFocus (const juce::AlertWindow& alert, const juce::Component* focusedComponent)
{
    return focusedComponent == &alert || alert.isParentOf (focusedComponent);
}

/** The topmost field that can take the focus; the framework lays the fields out in the order
    they were added. */
juce::Component* findFirstField (juce::AlertWindow& alert)
{
    juce::Component* first = nullptr;

    for (auto* child : alert.getChildren())
        if (isFieldOf (alert, child) && child->isShowing() && child->isEnabled() && child->getWantsKeyboardFocus()
            && (first == nullptr || child->getY() < first->getY()))
            first = child;

    return first;
}
} // namespace

AlertFieldFocus::AlertFieldFocus (const juce::LookAndFeel& alertsLook)
    : look (alertsLook)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

AlertFieldFocus::~AlertFieldFocus()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void AlertFieldFocus::globalFocusChanged (juce::Component* focusedComponent)
{
    if (focusedComponent == nullptr)
        return;

    auto* alert = dynamic_cast<juce::AlertWindow*> (focusedComponent);
    if (alert == nullptr)
        alert = focusedComponent->findParentComponentOfClass<juce::AlertWindow>();

    if (alert == nullptr || &alert->getLookAndFeel() != &look
        || static_cast<bool> (alert->getProperties()[fieldHadFocusProperty]))
        return;

    awaitingAlert = alert;
    moveFocusToField();
}

void AlertFieldFocus::timerCallback()
{
    moveFocusToField();
}

void AlertFieldFocus::moveFocusToField()
{
    auto* alert = awaitingAlert.getComponent();
    auto* field = alert != nullptr && holdsFocus (*alert, juce::Component::getCurrentlyFocusedComponent())
                    ? findFirstField (*alert)
                    : nullptr;

    // No field to go to, or the focus has left the alert: focus that comes back is noticed again.
    if (field == nullptr)
    {
        awaitingAlert = nullptr;
        stopTimer();
        return;
    }

    // Only while the display gives the window the focus: grabbing it otherwise would take it from
    // the window that has it (another one may have opened as the alert did).
    if (! isFieldOf (*alert, juce::Component::getCurrentlyFocusedComponent()))
        if (auto* peer = alert->getPeer(); peer != nullptr && peer->isFocused())
            field->grabKeyboardFocus();

    if (! isFieldOf (*alert, juce::Component::getCurrentlyFocusedComponent()))
    {
        startTimer (displayFocusCheckIntervalMs);
        return;
    }

    alert->getProperties().set (fieldHadFocusProperty, true);
    awaitingAlert = nullptr;
    stopTimer();
}

} // namespace vl::pluginCore
