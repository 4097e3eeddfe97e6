namespace vl::pluginCore
{

namespace
{
// The framework's marker at the start of a state written by copyXmlToBinary.
constexpr juce::uint32 hostStateXmlMarker = 0x21324356;

// Far above anything the product writes (a state is four levels deep), and low enough that
// copying, writing and destroying a tree, which the framework does recursively, stays cheap on
// any thread's stack.
constexpr int deepestNesting = 256;

// Adding an attribute looks through the element's others, so an element with very many would
// take quadratic time; the product writes a handful per element.
constexpr int mostAttributesPerElement = 1024;

bool isXmlWhitespace (juce::juce_wchar c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/** Characters a document may hold as they are: XML's, plus the range beyond it that the
    framework's strings carry. Other control characters only come as references (the framework
    writes them as "&#1;"). */
bool isAllowedCharacter (juce::juce_wchar c) noexcept
{
    return c >= 0x20 || c == '\t' || c == '\n' || c == '\r';
}

/** The characters the framework's parser reads as part of a name: a name of ours must be read
    the same way by it, since the settings file is parsed by the framework after this check. */
bool isFrameworkNameCharacter (juce::juce_wchar c) noexcept
{
    if (c < 0x80)
        return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';

    return juce::CharacterFunctions::isLetterOrDigit (c);
}

/** Reads one XML document strictly and without recursion, building the framework's element tree.
    Anything the product never writes and whose meaning is not plain (a document type
    declaration, entities other than XML's own, processing instructions inside the document
    element, markup inside a tag) makes the whole document unreadable, as does nesting deeper
    than deepestNesting: such a file is damaged or was not made for this product. */
class StoredXmlReader
{
public:
    explicit StoredXmlReader (juce::String::CharPointerType text) : p (text) {}

    std::unique_ptr<juce::XmlElement> readDocument()
    {
        if (! skipProlog())
            return {};

        auto root = readDocumentElement();

        if (root == nullptr || ! skipMiscellany())
            return {};

        return p.isEmpty() ? std::move (root) : nullptr;
    }

private:
    struct OpenElement
    {
        std::unique_ptr<juce::XmlElement> element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
        juce::String text;
    };

    juce::String::CharPointerType p;

    bool startsWith (const char* token) const
    {
        return p.compareUpTo (juce::CharPointer_ASCII (token), (int) std::strlen (token)) == 0;
    }

    bool skipPast (const char* token)
    {
        const auto index = p.indexOf (juce::CharPointer_ASCII (token));

        if (index < 0)
            return false;

        p += index + (int) std::strlen (token);
        return true;
    }

    bool skipWhitespace()
    {
        const auto start = p;

        while (isXmlWhitespace (*p))
            ++p;

        return p != start;
    }

    /** Comments, processing instructions and whitespace, as may stand around the document element. */
    bool skipMiscellany()
    {
        for (;;)
        {
            skipWhitespace();

            if (startsWith ("<!--"))
            {
                if (! skipPast ("-->"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                if (! skipPast ("?>"))
                    return false;
            }
            else
            {
                return true;
            }
        }
    }

    bool skipProlog()
    {
        skipWhitespace();

        if (startsWith ("<?xml"))
        {
            const auto end = p.indexOf (juce::CharPointer_ASCII ("?>"));

            if (end < 0 || ! declaresUnicode (juce::String (p, (size_t) end)))
                return false;
        }

        // No document type: the product never wrote one, and its entities are how a few bytes
        // of text become endless.
        return skipMiscellany() && ! startsWith ("<!");
    }

    /** The text was decoded as Unicode; a declaration of any other encoding means it was wrong to. */
    static bool declaresUnicode (const juce::String& declaration)
    {
        const auto encoding = declaration.fromFirstOccurrenceOf ("encoding", false, false)
                                  .fromFirstOccurrenceOf ("=", false, false)
                                  .trimStart();

        if (encoding.isEmpty())
            return ! declaration.contains ("encoding");

        const auto quote = encoding[0];

        if (quote != '"' && quote != '\'')
            return false;

        return encoding.substring (1).upToFirstOccurrenceOf (juce::String::charToString (quote), false, false).startsWithIgnoreCase ("utf-");
    }

    bool readName (juce::String& name)
    {
        const auto start = p;

        while (isFrameworkNameCharacter (*p))
            ++p;

        name = juce::String (start, p);
        return juce::XmlElement::isValidXmlName (name);
    }

    /** After '&': one of XML's five entities or a character reference, appended to `text`. */
    bool readReference (juce::String& text)
    {
        static constexpr std::pair<const char*, juce::juce_wchar> entities[] = {
            { "amp;", '&' }, { "lt;", '<' }, { "gt;", '>' }, { "quot;", '"' }, { "apos;", '\'' }
        };

        for (const auto& [name, character] : entities)
        {
            if (startsWith (name))
            {
                p += (int) std::strlen (name);
                text += juce::String::charToString (character);
                return true;
            }
        }

        if (*p != '#')
            return false;

        ++p;
        const auto hexadecimal = *p == 'x';

        if (hexadecimal)
            ++p;

        // The framework's own limits on a reference's digits, so that it reads the same number.
        const auto mostDigits = hexadecimal ? 8 : 12;
        juce::int64 code = 0;
        int numDigits = 0;

        for (; *p != ';'; ++p)
        {
            const auto digit = hexadecimal ? juce::CharacterFunctions::getHexDigitValue (*p)
                                           : (*p >= '0' && *p <= '9' ? (int) (*p - '0') : -1);

            if (digit < 0 || ++numDigits > mostDigits)
                return false;

            code = code * (hexadecimal ? 16 : 10) + digit;
        }

        ++p;

        if (numDigits == 0 || code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;

        text += juce::String::charToString ((juce::juce_wchar) code);
        return true;
    }

    bool readAttributeValue (juce::String& value)
    {
        const auto quote = *p;

        if (quote != '"' && quote != '\'')
            return false;

        ++p;
        auto start = p;

        for (;;)
        {
            const auto c = *p;

            if (c == quote)
            {
                value += juce::String (start, p);
                ++p;
                return true;
            }

            if (c == 0 || c == '<' || ! isAllowedCharacter (c))
                return false;

            if (c == '&')
            {
                value += juce::String (start, p);
                ++p;

                if (! readReference (value))
                    return false;

                start = p;
                continue;
            }

            ++p;
        }
    }

    /** After '<': the tag's name and attributes. `isEmpty` tells a tag closed by "/>". */
    std::unique_ptr<juce::XmlElement> readStartTag (bool& isEmpty)
    {
        juce::String tagName;

        if (! readName (tagName))
            return {};

        auto element = std::make_unique<juce::XmlElement> (tagName);
        int numAttributes = 0;

        for (;;)
        {
            const auto separated = skipWhitespace();

            if (startsWith ("/>") || *p == '>')
            {
                isEmpty = *p == '/';
                p += isEmpty ? 2 : 1;
                return element;
            }

            juce::String name, value;

            if (! separated || ! readName (name))
                return {};

            skipWhitespace();

            if (*p != '=')
                return {};

            ++p;
            skipWhitespace();

            if (! readAttributeValue (value) || element->hasAttribute (name) || ++numAttributes > mostAttributesPerElement)
                return {};

            element->setAttribute (name, value);
        }
    }

    static void keepText (OpenElement& open)
    {
        if (open.text.containsNonWhitespaceChars())
            open.children.push_back (std::unique_ptr<juce::XmlElement> (juce::XmlElement::createTextElement (open.text)));

        open.text.clear();
    }

    static std::unique_ptr<juce::XmlElement> close (OpenElement& open)
    {
        keepText (open);

        // Prepending from the last child keeps building a tree linear in its size.
        for (auto child = open.children.rbegin(); child != open.children.rend(); ++child)
            open.element->prependChildElement (child->release());

        return std::move (open.element);
    }

    std::unique_ptr<juce::XmlElement> readDocumentElement()
    {
        if (*p != '<')
            return {};

        ++p;
        bool isEmpty = false;
        auto root = readStartTag (isEmpty);

        if (root == nullptr || isEmpty)
            return root;

        std::vector<OpenElement> open;
        open.push_back ({ std::move (root), {}, {} });

        for (;;)
        {
            auto& current = open.back();
            const auto c = *p;

            if (c == 0)
                return {};

            if (c == '&')
            {
                ++p;

                if (! readReference (current.text))
                    return {};

                continue;
            }

            if (c != '<')
            {
                if (! isAllowedCharacter (c))
                    return {};

                const auto start = p;

                while (*p != 0 && *p != '<' && *p != '&' && isAllowedCharacter (*p))
                    ++p;

                current.text += juce::String (start, p);
                continue;
            }

            if (startsWith ("<!--"))
            {
                if (! skipPast ("-->"))
                    return {};

                continue;
            }

            if (startsWith ("<![CDATA["))
            {
                p += 9;
                const auto end = p.indexOf (juce::CharPointer_ASCII ("]]>"));

                if (end < 0)
                    return {};

                current.text += juce::String (p, (size_t) end);
                p += end + 3;
                continue;
            }

            ++p;

            if (*p == '/')
            {
                ++p;
                juce::String name;

                if (! readName (name) || name != current.element->getTagName())
                    return {};

                skipWhitespace();

                if (*p != '>')
                    return {};

                ++p;
                auto element = close (current);
                open.pop_back();

                if (open.empty())
                    return element;

                keepText (open.back());
                open.back().children.push_back (std::move (element));
                continue;
            }

            // Processing instructions and declarations have no place inside the document element.
            if (*p == '?' || *p == '!' || (int) open.size() >= deepestNesting)
                return {};

            isEmpty = false;
            auto child = readStartTag (isEmpty);

            if (child == nullptr)
                return {};

            keepText (current);

            if (isEmpty)
                current.children.push_back (std::move (child));
            else
                open.push_back ({ std::move (child), {}, {} });
        }
    }
};

/** Text of the bytes in UTF-16 after a byte-order mark; empty when they are not valid UTF-16. */
juce::String decodeUtf16 (const juce::uint8* bytes, size_t numBytes, bool bigEndian)
{
    if (numBytes % 2 != 0)
        return {};

    std::vector<juce::juce_wchar> characters;
    characters.reserve (numBytes / 2 + 1);

    auto unitAt = [&] (size_t i) {
        return bigEndian ? (juce::uint32) ((bytes[i] << 8) | bytes[i + 1]) : (juce::uint32) ((bytes[i + 1] << 8) | bytes[i]);
    };

    for (size_t i = 0; i < numBytes; i += 2)
    {
        const auto unit = unitAt (i);

        if (unit == 0 || (unit >= 0xdc00 && unit <= 0xdfff))
            return {};

        if (unit >= 0xd800 && unit <= 0xdbff)
        {
            i += 2;

            if (i >= numBytes)
                return {};

            const auto low = unitAt (i);

            if (low < 0xdc00 || low > 0xdfff)
                return {};

            characters.push_back ((juce::juce_wchar) (0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00)));
        }
        else
        {
            characters.push_back ((juce::juce_wchar) unit);
        }
    }

    characters.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (characters.data()));
}

/** The text of a stored file's bytes, read as the framework's file reader reads them: UTF-8 with
    or without a byte-order mark, or UTF-16 with one. Null characters inside the text, which
    would silently end it, and invalid sequences give nothing. */
std::optional<juce::String> decodeStoredText (const juce::uint8* bytes, size_t numBytes)
{
    if (numBytes >= 2 && ((bytes[0] == 0xfe && bytes[1] == 0xff) || (bytes[0] == 0xff && bytes[1] == 0xfe)))
    {
        auto numTextBytes = numBytes - 2;

        // The framework's binary form ends its text with a null character.
        while (numTextBytes >= 2 && bytes[numTextBytes] == 0 && bytes[numTextBytes + 1] == 0)
            numTextBytes -= 2;

        auto text = decodeUtf16 (bytes + 2, numTextBytes, bytes[0] == 0xfe);
        return text.isEmpty() ? std::nullopt : std::optional<juce::String> (text);
    }

    while (numBytes > 0 && bytes[numBytes - 1] == 0)
        --numBytes;

    if (numBytes >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
    {
        bytes += 3;
        numBytes -= 3;
    }

    if (numBytes > (size_t) std::numeric_limits<int>::max() || std::memchr (bytes, 0, numBytes) != nullptr
        || ! juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (bytes), (int) numBytes))
        return std::nullopt;

    return juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes), (int) numBytes);
}

juce::ValueTree treeWithoutChildren (const juce::XmlElement& xml)
{
    juce::NamedValueSet properties;
    properties.setFromXmlAttributes (xml);

    juce::ValueTree tree (xml.getTagName());

    for (const auto& property : properties)
        tree.setProperty (property.name, property.value, nullptr);

    return tree;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseStoredXml (const juce::String& text)
{
    return StoredXmlReader (text.getCharPointer()).readDocument();
}

std::unique_ptr<juce::XmlElement> parseStoredXml (const void* data, size_t numBytes)
{
    if (data == nullptr)
        return {};

    if (const auto text = decodeStoredText (static_cast<const juce::uint8*> (data), numBytes))
        return parseStoredXml (*text);

    return {};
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
    // Element by element from a list of those still to convert, so that no nesting of a document
    // made elsewhere can use up the stack.
    auto root = treeWithoutChildren (xml);
    std::vector<std::pair<const juce::XmlElement*, juce::ValueTree>> pending { { &xml, root } };

    while (! pending.empty())
    {
        auto [element, tree] = pending.back();
        pending.pop_back();

        for (auto* child : element->getChildIterator())
        {
            if (child->isTextElement())
                continue;

            auto childTree = treeWithoutChildren (*child);
            tree.appendChild (childTree, nullptr);
            pending.emplace_back (child, childTree);
        }
    }

    return root;
}

} // namespace vl::pluginCore
