namespace vl::pluginCore
{

namespace
{
constexpr const char* parameterStateType = "PARAMS";
constexpr const char* editorWidthAttribute = "pluginEditorWidth";
constexpr const char* editorHeightAttribute = "pluginEditorHeight";
constexpr const char* lockedParamsAttribute = "lockedParams";
constexpr const char* lastPresetTag = "lastPreset";
constexpr const char* dirtyAttribute = "dirty";

// The parameter state's names for a parameter's element and its attributes.
constexpr const char* parameterTag = "PARAM";
constexpr const char* parameterIdAttribute = "id";
constexpr const char* parameterValueAttribute = "value";

/** The state document's root, with the remembered editor size where there is one. */
std::unique_ptr<juce::XmlElement> createRootXml (const juce::String& tag, int editorWidth, int editorHeight)
{
    auto xml = std::make_unique<juce::XmlElement> (tag);

    if (editorWidth > 0)
        xml->setAttribute (editorWidthAttribute, editorWidth);

    if (editorHeight > 0)
        xml->setAttribute (editorHeightAttribute, editorHeight);

    return xml;
}

int readEditorDimension (const juce::XmlElement& xml, const char* attribute)
{
    const auto value = xml.getIntAttribute (attribute, -1);
    return value > PluginProcessor::largestEditorDimension ? -1 : value;
}

const juce::XmlElement* findChildIgnoringCase (const juce::XmlElement& xml, const juce::String& tag)
{
    for (auto* child : xml.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;

    return nullptr;
}

bool isFiniteNumber (const juce::var& value)
{
    if (value.isDouble() || value.isInt() || value.isInt64() || value.isBool())
        return std::isfinite ((double) value);

    const auto text = value.toString().trim();

    if (text.isEmpty() || ! text.containsOnly ("0123456789+-.eE") || ! hasReadableExponent (text))
        return false;

    return std::isfinite (text.getDoubleValue());
}

/** The ids, each once where it first stands, leaving out blank ones. A host state may repeat an
    id a million times, or hold thousands of ids that share one string hash (the framework's is a
    plain polynomial, easy to aim at): repeats are found by sorting, which no choice of ids can make
    slower than n log n comparisons. */
juce::StringArray distinctIds (const juce::StringArray& list)
{
    // Each id's own UTF-8 bytes, which are equal exactly when the ids are.
    std::vector<std::string_view> bytes;
    std::vector<int> order;
    bytes.reserve ((size_t) list.size());

    for (int i = 0; i < list.size(); ++i)
    {
        bytes.emplace_back (list[i].toRawUTF8(), list[i].getNumBytesAsUTF8());

        if (list[i].containsNonWhitespaceChars())
            order.push_back (i);
    }

    // Stable, so that of equal ids the first one comes first.
    std::stable_sort (order.begin(), order.end(), [&bytes] (int a, int b) { return bytes[(size_t) a] < bytes[(size_t) b]; });

    std::vector<bool> isFirst ((size_t) list.size(), false);

    for (size_t i = 0; i < order.size(); ++i)
        if (i == 0 || bytes[(size_t) order[i]] != bytes[(size_t) order[i - 1]])
            isFirst[(size_t) order[i]] = true;

    juce::StringArray ids;

    for (int i = 0; i < list.size(); ++i)
        if (isFirst[(size_t) i])
            ids.add (list[i]);

    return ids;
}

/** The parameter tree of a state document, typed like the live one, with every stored value
        that is not a finite number dropped (the parameter then takes its default). */
juce::ValueTree readParameterTree (const juce::XmlElement& paramsXml, const juce::Identifier& type)
{
    juce::ValueTree tree (type);
    tree.copyPropertiesAndChildrenFrom (treeFromStoredXml (paramsXml), nullptr);

    for (auto child : tree)
        if (child.hasProperty (parameterValueAttribute) && ! isFiniteNumber (child[parameterValueAttribute]))
            child.removeProperty (parameterValueAttribute, nullptr);

    return tree;
}
} // namespace

PluginProcessor::PluginProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout, PresetFolders folders)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, &undoManager, parameterStateType, std::move (layout)),
      presetsManager (*this, std::move (folders))
{
}

PluginProcessor::~PluginProcessor()
{
    for (auto* parameter : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            parameters.removeParameterListener (withId->paramID, this);
}

//==============================================================================
const juce::String PluginProcessor::getName() const
{
    return identity::pluginName;
}

void PluginProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    prepareAudio (sampleRate, maximumExpectedSamplesPerBlock);

    const juce::dsp::ProcessSpec spec { sampleRate,
                                        (juce::uint32) juce::jmax (0, maximumExpectedSamplesPerBlock),
                                        (juce::uint32) juce::jmax (0, getTotalNumOutputChannels()) };

    const auto delaySamples = juce::jmax (0, getBypassDelaySamples (spec));

    // The line only grows: a smaller delay keeps the existing one.
    if (bypassDelayLine == nullptr || delaySamples > bypassDelayCapacity)
    {
        bypassDelayCapacity = delaySamples;
        bypassDelayLine = std::make_unique<juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::None>> (delaySamples);
    }

    bypassDelayLine->prepare (spec);
    bypassDelayChannels = (int) spec.numChannels;
}

void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    if (auto expected = true; resetRequested.compare_exchange_strong (expected, false))
        reset();

    processAudio (buffer, midi);
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Not prepared yet: nothing to compensate, the audio passes unchanged.
    if (bypassDelayLine == nullptr)
        return;

    // A latency beyond what the line was made for is compensated as far as the line reaches.
    const auto delay = (float) juce::jlimit (0, bypassDelayLine->getMaximumDelayInSamples(), getLatencySamples());

    if (bypassDelayLine->getDelay() != delay)
        bypassDelayLine->setDelay (delay);

    // Channels beyond those the line was prepared for pass unchanged.
    const auto channels = juce::jmin (buffer.getNumChannels(), bypassDelayChannels);

    for (int channel = 0; channel < channels; ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            bypassDelayLine->pushSample (channel, samples[i]);
            samples[i] = bypassDelayLine->popSample (channel);
        }
    }
}

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    // The editor's first size needs the product's sizing hooks, so it comes after construction.
    auto* editor = createPluginEditor();

    if (editor != nullptr)
        editor->initialise();

    return editor;
}

//==============================================================================
void PluginProcessor::addParameterListeners()
{
    for (auto* parameter : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            parameters.addParameterListener (withId->paramID, this);
}

void PluginProcessor::parameterChanged (const juce::String&, float)
{
    presetsManager.markEdited();
}

void PluginProcessor::stateChangedOutsideParameters()
{
    // A host that hears of a change while it restores a project would mark the project changed
    // as soon as it is opened.
    if (hostRestoresUnderway.load() == 0)
        stateChangeReporter.changed();
}

juce::String PluginProcessor::getVersionString() const
{
    juce::String text (identity::version);

    if (isBetaVersion())
    {
        text << " beta";

        if (getBetaNumber() > 0)
            text << " " << getBetaNumber();
    }

    return text;
}

juce::String PluginProcessor::getVersionText() const
{
    juce::String text;
    text << getName() << " - " << juce::AudioProcessor::getWrapperTypeDescription (wrapperType);

    if (isBetaVersion())
        text << " Beta";

    text << " \n\n"
         << juce::translate ("version") << " " << getVersionString()
         << "  (" << identity::buildDate << ")";
    return text;
}

juce::String PluginProcessor::getNameWithoutSeparators() const
{
    return getName().removeCharacters (" _-:");
}

bool PluginProcessor::isStateXmlOfThisPlugin (const juce::XmlElement& xml) const
{
    return xml.getTagName().equalsIgnoreCase (getNameWithoutSeparators());
}

//==============================================================================
std::unique_ptr<juce::XmlElement> PluginProcessor::createStateXml()
{
    auto xml = createRootXml (getNameWithoutSeparators(), editorWidth, editorHeight);

    auto state = parameters.copyState();

    // The copy flushes a parameter's value into the tree only once the parameter's listeners have
    // run: a change made on another thread (host automation) may already have marked the preset
    // edited and still be missing from it. The values written are the parameters' own, read after
    // the copy.
    for (auto child : state)
        if (auto* value = parameters.getRawParameterValue (child[parameterIdAttribute].toString()))
            child.setProperty (parameterValueAttribute, value->load(), nullptr);

    if (auto paramsXml = state.createXml())
        xml->addChildElement (paramsXml.release());

    return xml;
}

void PluginProcessor::restoreStateFromXml (const juce::XmlElement& xml)
{
    if (! isStateXmlOfThisPlugin (xml))
        return;

    editorWidth = readEditorDimension (xml, editorWidthAttribute);
    editorHeight = readEditorDimension (xml, editorHeightAttribute);

    if (const auto* paramsXml = findChildIgnoringCase (xml, parameters.state.getType().toString()))
    {
        const auto tree = readParameterTree (*paramsXml, parameters.state.getType());

        // Locked parameters keep the values they have now.
        std::vector<std::pair<juce::RangedAudioParameter*, float>> lockedValues;

        for (const auto& id : lockedParameterIds)
            if (auto* parameter = parameters.getParameter (id))
                lockedValues.emplace_back (parameter, parameters.getRawParameterValue (id)->load());

        parameters.replaceState (tree);

        for (const auto& [parameter, value] : lockedValues)
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
            parameter->endChangeGesture();
        }
    }

    resetRequested.exchange (true);
}

std::unique_ptr<juce::XmlElement> PluginProcessor::createPresetInfoXml()
{
    auto xml = std::make_unique<juce::XmlElement> (getNameWithoutSeparators());
    xml->setAttribute ("company", getCompanyName());
    xml->setAttribute ("version", getVersionString());
    return xml;
}

void PluginProcessor::addCurrentPresetTo (juce::XmlElement& xml) const
{
    if (const auto current = presetsManager.getCurrentPreset(); current.getFullPathName().isNotEmpty())
    {
        auto* lastPreset = new juce::XmlElement (lastPresetTag);
        PresetReference (presetsManager, current).addToXml (*lastPreset);
        lastPreset->setAttribute (dirtyAttribute, presetsManager.isDirty() ? "1" : "0");
        xml.addChildElement (lastPreset);
    }
}

std::unique_ptr<juce::XmlElement> PluginProcessor::createCompactStateXml()
{
    auto xml = createRootXml (getNameWithoutSeparators(), editorWidth, editorHeight);

    // Each parameter's own value, as createStateXml writes it.
    auto* paramsXml = xml->createNewChildElement (parameters.state.getType().toString());

    for (auto* parameter : getParameters())
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);

        if (auto* value = withId != nullptr ? parameters.getRawParameterValue (withId->paramID) : nullptr)
        {
            auto* paramXml = paramsXml->createNewChildElement (parameterTag);
            paramXml->setAttribute (parameterIdAttribute, withId->paramID);
            paramXml->setAttribute (parameterValueAttribute, value->load());
        }
    }

    juce::StringArray locked;

    for (const auto& id : distinctIds (lockedParameterIds))
        if (parameters.getParameter (id) != nullptr)
            locked.add (id);

    xml->setAttribute (lockedParamsAttribute, locked.joinIntoString (";"));
    addCurrentPresetTo (*xml);
    return xml;
}

void PluginProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    auto xml = createStateXml();
    xml->setAttribute (lockedParamsAttribute, lockedParameterIds.joinIntoString (";"));
    addCurrentPresetTo (*xml);
    copyXmlToBinary (*xml, destination);

    // A state must restore. What the parameter state keeps of a restored one (elements of another
    // version inside it), or a long list of locks whose characters the writer escapes, can carry
    // it past what a state may hold; the compact form keeps every value this version restores.
    if (readHostStateXml (destination.getData(), (int) destination.getSize()) == nullptr)
        copyXmlToBinary (*createCompactStateXml(), destination);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    const auto xml = readHostStateXml (data, sizeInBytes);

    if (xml == nullptr)
        return;

    ++hostRestoresUnderway;
    const juce::ScopeGuard restoreEnds { [this] { --hostRestoresUnderway; } };

    const auto* lastPreset = findChildIgnoringCase (*xml, lastPresetTag);

    if (lastPreset != nullptr)
    {
        // A reference that names no preset (unknown root, a path leaving its folder, a file that is
        // not a preset) clears the current preset rather than leaving one that has nothing to do
        // with the restored state.
        PresetReference reference (presetsManager);
        reference.readFromXml (*lastPreset);
        presetsManager.restoreCurrentPreset (reference.getFile());
    }
    else if (const auto storedPath = xml->getStringAttribute (lastPresetTag); storedPath.isNotEmpty())
    {
        if (const auto preset = resolveLegacyPresetPath (storedPath, presetsManager.folders); presetsManager.isPresetFile (preset))
            presetsManager.loadPreset (preset);
    }

    restoreStateFromXml (*xml);

    if (lastPreset != nullptr && lastPreset->hasAttribute (dirtyAttribute))
        presetsManager.setDirty (lastPreset->getBoolAttribute (dirtyAttribute));

    lockedParameterIds = distinctIds (juce::StringArray::fromTokens (xml->getStringAttribute (lockedParamsAttribute), ";", {}));
}

} // namespace vl::pluginCore

//==============================================================================
// The plug-in entry point of the format wrappers: the product's processor, with its parameter
// listeners registered once it is fully constructed.
//
// On Linux a VST3 host builds us on its own thread while the framework's message thread already
// runs timers, and the parameter state starts its flush timer before it has filled its parameter
// table. Building under the message manager lock keeps every timer away until we are complete.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    const juce::MessageManagerLock messageThreadKeptOut;
    auto* processor = createPluginProcessor();
    processor->addParameterListeners();
    return processor;
}
