namespace vl::pluginCore
{

namespace
{
// The framework's marker at the start of a state written by copyXmlToBinary.
constexpr juce::uint32 hostStateXmlMarker = 0x21324356;

/** The characters the framework's parser reads as part of a name. */
bool isNameCharacter (juce::juce_wchar c) noexcept
{
    if (c < 0x80)
        return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';

    return c >= 0xa0 && juce::CharacterFunctions::isLetterOrDigit (c);
}

/** Moves past the next occurrence of the token; false when there is none. */
bool skipPast (juce::String::CharPointerType& p, const char* token)
{
    const auto index = p.indexOf (juce::CharPointer_ASCII (token));

    if (index < 0)
        return false;

    p += index + (int) std::strlen (token);
    return true;
}

/** Reads the name at p (possibly empty) and moves past it. */
juce::String readName (juce::String::CharPointerType& p)
{
    const auto start = p;

    while (isNameCharacter (*p))
        ++p;

    return { start, p };
}

/** Walks the markup the way the framework's parser splits it and checks every tag and attribute
    name it would make an element or attribute of. Whatever the parser would stop at ends the walk:
    the rest is never read. */
bool namesAreValid (juce::String::CharPointerType p)
{
    for (;;)
    {
        if (! skipPast (p, "<"))
            return true;

        if (p.compareUpTo (juce::CharPointer_ASCII ("!--"), 3) == 0)
        {
            if (! skipPast (p, "-->"))
                return true;
            continue;
        }

        if (p.compareUpTo (juce::CharPointer_ASCII ("![CDATA["), 8) == 0)
        {
            if (! skipPast (p, "]]>"))
                return true;
            continue;
        }

        if (*p == '?')
        {
            if (! skipPast (p, "?>"))
                return true;
            continue;
        }

        if (*p == '!' || *p == '/')
        {
            if (! skipPast (p, ">"))
                return true;
            continue;
        }

        p.incrementToEndOfWhitespace();
        const auto tagName = readName (p);

        if (tagName.isEmpty())
            continue;

        if (! juce::XmlElement::isValidXmlName (tagName))
            return false;

        for (;;)
        {
            p.incrementToEndOfWhitespace();

            if (! isNameCharacter (*p))
                break;

            if (! juce::XmlElement::isValidXmlName (readName (p)))
                return false;

            p.incrementToEndOfWhitespace();

            if (*p != '=')
                break;

            ++p;
            p.incrementToEndOfWhitespace();
            const auto quote = *p;

            if (quote != '"' && quote != '\'')
                break;

            ++p;
            const auto closing = p.indexOf (quote);

            if (closing < 0)
                return true;

            p += closing + 1;
        }
    }
}

juce::ValueTree treeOfElements (const juce::XmlElement& xml)
{
    juce::NamedValueSet properties;
    properties.setFromXmlAttributes (xml);

    juce::ValueTree tree (xml.getTagName());

    for (const auto& property : properties)
        tree.setProperty (property.name, property.value, nullptr);

    for (auto* child : xml.getChildIterator())
        if (! child->isTextElement())
            tree.appendChild (treeOfElements (*child), nullptr);

    return tree;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseStoredXml (const juce::String& text)
{
    if (! namesAreValid (text.getCharPointer()))
        return {};

    return juce::parseXML (text);
}

std::unique_ptr<juce::XmlElement> parseStoredXml (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0 || numBytes > (size_t) std::numeric_limits<int>::max())
        return {};

    if (! juce::CharPointer_UTF8::isValidString (static_cast<const char*> (data), (int) numBytes))
        return {};

    return parseStoredXml (juce::String::createStringFromData (data, (int) numBytes));
}

std::unique_ptr<juce::XmlElement> readHostStateXml (const void* data, int sizeInBytes)
{
    constexpr int headerSize = 8;

    if (data == nullptr || sizeInBytes <= headerSize || juce::ByteOrder::littleEndianInt (data) != hostStateXmlMarker)
        return {};

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (length <= 0)
        return {};

    return parseStoredXml (juce::addBytesToPointer (data, headerSize), (size_t) juce::jmin (sizeInBytes - headerSize, length));
}

juce::ValueTree treeFromStoredXml (const juce::XmlElement& xml)
{
    return treeOfElements (xml);
}

} // namespace vl::pluginCore
