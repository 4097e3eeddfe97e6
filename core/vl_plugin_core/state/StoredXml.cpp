namespace vl::pluginCore
{

namespace
{
// The framework's marker at the start of a state written by copyXmlToBinary.
constexpr juce::uint32 hostStateXmlMarker = 0x21324356;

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
    element, markup inside a tag) makes the whole document unreadable, as does going beyond
    storedXmlLimits: such a file is damaged or was not made for this product.

    Reading takes time in proportion to the text: text and attribute values are gathered as UTF-8
    and become strings once each, and every name is looked up in the document's own table, which
    also tells a repeated attribute, before the framework ever sees it. */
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
    struct Name
    {
        juce::Identifier identifier;
        int lastElementWithIt = 0; ///< the number of the last element that has it as an attribute
    };

    struct OpenElement
    {
        std::unique_ptr<juce::XmlElement> element;
        const Name* tag;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };

    /** Names in an order that is cheap to compare: by length, then byte by byte. */
    struct ShorterName
    {
        bool operator() (std::string_view a, std::string_view b) const noexcept
        {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        }
    };

    juce::String::CharPointerType p;

    /** Viewing the document's own text. Ordered rather than hashed: the standard library's string
        hash has a fixed seed, so a document could give its elements names that share one hash and
        make every lookup go through all of them. A lookup here compares a few names, at most as
        far as they agree. */
    std::map<std::string_view, Name, ShorterName> names;
    std::string gatheredText, gatheredValue; ///< UTF-8
    int numElements = 0, numAttributesInAll = 0;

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

    static std::string_view viewOf (juce::String::CharPointerType start, juce::String::CharPointerType end)
    {
        return { start.getAddress(), (size_t) (end.getAddress() - start.getAddress()) };
    }

    static void append (std::string& utf8, juce::String::CharPointerType start, juce::String::CharPointerType end)
    {
        utf8.append (start.getAddress(), (size_t) (end.getAddress() - start.getAddress()));
    }

    static void append (std::string& utf8, juce::juce_wchar c)
    {
        char bytes[8];
        juce::CharPointer_UTF8 end (bytes);
        end.write (c);
        utf8.append (bytes, (size_t) (end.getAddress() - bytes));
    }

    static juce::String toString (const std::string& utf8)
    {
        return { juce::CharPointer_UTF8 (utf8.data()), juce::CharPointer_UTF8 (utf8.data() + utf8.size()) };
    }

    /** The next name as it stands in the text. */
    std::string_view readName()
    {
        const auto start = p;

        while (isFrameworkNameCharacter (*p))
            ++p;

        return viewOf (start, p);
    }

    /** The document's entry for a name read, added on its first use; null when it is not a valid
        name, it is too long, or the document already has as many names as it may. */
    Name* findOrAddName (std::string_view spelling)
    {
        if (spelling.size() > (size_t) storedXmlLimits::longestName)
            return nullptr;

        if (const auto found = names.find (spelling); found != names.end())
            return &found->second;

        const juce::String name (juce::CharPointer_UTF8 (spelling.data()), juce::CharPointer_UTF8 (spelling.data() + spelling.size()));

        if (! juce::XmlElement::isValidXmlName (name) || (int) names.size() >= storedXmlLimits::mostDistinctNames)
            return nullptr;

        return &names.emplace (spelling, Name { juce::Identifier (name) }).first->second;
    }

    /** After '&': one of XML's five entities or a character reference, appended to `utf8`. */
    bool readReference (std::string& utf8)
    {
        static constexpr std::pair<const char*, char> entities[] = {
            { "amp;", '&' }, { "lt;", '<' }, { "gt;", '>' }, { "quot;", '"' }, { "apos;", '\'' }
        };

        for (const auto& [name, character] : entities)
        {
            if (startsWith (name))
            {
                p += (int) std::strlen (name);
                utf8 += character;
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

        if (numDigits == 0 || code == 0)
            return false;

        // The framework writes every character beyond ASCII as a reference, also those that a
        // string holding bytes that are not UTF-8 (a file name on Linux) decodes to: surrogates
        // and numbers beyond Unicode. They read as the replacement character, so that the rest
        // of such a document still counts.
        const auto isCharacter = code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
        append (utf8, isCharacter ? (juce::juce_wchar) code : (juce::juce_wchar) 0xfffd);
        return true;
    }

    bool readAttributeValue()
    {
        const auto quote = *p;

        if (quote != '"' && quote != '\'')
            return false;

        ++p;
        gatheredValue.clear();
        auto start = p;

        for (;;)
        {
            const auto c = *p;

            if (c == quote)
            {
                append (gatheredValue, start, p);
                ++p;
                return true;
            }

            if (c == 0 || c == '<' || ! isAllowedCharacter (c))
                return false;

            if (c == '&')
            {
                append (gatheredValue, start, p);
                ++p;

                if (! readReference (gatheredValue))
                    return false;

                start = p;
                continue;
            }

            ++p;
        }
    }

    /** After '<': the tag's name and attributes. `isEmpty` tells a tag closed by "/>". */
    std::unique_ptr<juce::XmlElement> readStartTag (const Name*& tag, bool& isEmpty)
    {
        tag = findOrAddName (readName());

        if (tag == nullptr || ++numElements > storedXmlLimits::mostElements)
            return {};

        auto element = std::make_unique<juce::XmlElement> (tag->identifier);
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

            auto* name = separated ? findOrAddName (readName()) : nullptr;

            if (name == nullptr)
                return {};

            skipWhitespace();

            if (*p != '=')
                return {};

            ++p;
            skipWhitespace();

            if (! readAttributeValue() || name->lastElementWithIt == numElements
                || ++numAttributes > storedXmlLimits::mostAttributesPerElement || ++numAttributesInAll > storedXmlLimits::mostAttributes)
                return {};

            name->lastElementWithIt = numElements;
            element->setAttribute (name->identifier, toString (gatheredValue));
        }
    }

    /** Ends the text gathered so far as a child of the element, unless it is only whitespace. */
    void keepText (OpenElement& open)
    {
        const auto isBlank = std::all_of (gatheredText.begin(), gatheredText.end(), [] (char c) { return isXmlWhitespace ((juce::juce_wchar) c); });

        if (! isBlank)
            if (auto content = toString (gatheredText); content.containsNonWhitespaceChars())
                open.children.push_back (std::unique_ptr<juce::XmlElement> (juce::XmlElement::createTextElement (content)));

        gatheredText.clear();
    }

    std::unique_ptr<juce::XmlElement> close (OpenElement& open)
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
        const Name* tag = nullptr;
        auto root = readStartTag (tag, isEmpty);

        if (root == nullptr || isEmpty)
            return root;

        // The text gathered always belongs to the innermost open element: an element's text is
        // kept as a child before its next child element starts and when it closes.
        std::vector<OpenElement> open;
        open.push_back ({ std::move (root), tag, {} });

        for (;;)
        {
            auto& current = open.back();
            const auto c = *p;

            if (c == 0)
                return {};

            if (c == '&')
            {
                ++p;

                if (! readReference (gatheredText))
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

                append (gatheredText, start, p);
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

                const auto start = p;
                p += end;
                append (gatheredText, start, p);
                p += 3;
                continue;
            }

            ++p;

            if (*p == '/')
            {
                ++p;
                const auto found = names.find (readName());

                if (found == names.end() || &found->second != current.tag)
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
            if (*p == '?' || *p == '!' || (int) open.size() >= storedXmlLimits::deepestNesting)
                return {};

            keepText (current);
            isEmpty = false;
            auto child = readStartTag (tag, isEmpty);

            if (child == nullptr)
                return {};

            if (isEmpty)
                current.children.push_back (std::move (child));
            else
                open.push_back ({ std::move (child), tag, {} });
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

    // A state holds what a preset holds and a few attributes more: one larger than the largest
    // preset is not ours.
    const auto textLength = juce::jmin (sizeInBytes - headerSize, length);

    if (textLength > PresetsManager::largestPresetFileSize)
        return {};

    return parseStoredXml (juce::addBytesToPointer (data, headerSize), (size_t) textLength);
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
