// The reader of stored XML: everything the framework writes reads back unchanged, in every
// encoding a file may come in; anything unclear, any document type and anything beyond the
// reader's limits is refused whole.

#include <vl_plugin_core/vl_plugin_core.h>
#include <gtest/gtest.h>

using vl::pluginCore::parseStoredXml;

namespace
{
// Passes the raw bytes and their size straight to the reader, so spotting a byte-order mark and
// choosing between UTF-8 and UTF-16 is left to parseStoredXml itself.
std::unique_ptr<juce::XmlElement> parseBytes (const juce::MemoryBlock& bytes)
{
    return parseStoredXml (bytes.getData(), bytes.getSize());
}

// Builds a UTF-16 file image: a byte-order mark, then each code unit of the text in the chosen
// byte order, with no terminator. For "<a>" little-endian that is FF FE 3C 00 61 00 3E 00, eight
// bytes in all.
juce::MemoryBlock utf16Of (const juce::String& text, bool bigEndian)
{
    juce::MemoryOutputStream out;
    // The mark comes first and is FE FF for big-endian and FF FE for little-endian, so the reader
    // can tell the order from the first two bytes.
    out.writeByte (bigEndian ? (char) 0xfe : (char) 0xff);
    out.writeByte (bigEndian ? (char) 0xff : (char) 0xfe);

    // A character beyond the basic plane comes out of toUTF16 as two surrogate units. Each is
    // written on its own, so the four-byte character added to everyCharacter below reaches the
    // reader as a surrogate pair.
    for (auto p = text.toUTF16(); ! p.isEmpty(); ++p)
    {
        // Going through uint16 keeps a unit's bits intact when it is narrowed to short for the
        // stream's writers, including units at 0x8000 and above.
        const auto unit = (juce::uint16) *p.getAddress();

        if (bigEndian)
            out.writeShortBigEndian ((short) unit);
        else
            out.writeShort ((short) unit);
    }

    return out.getMemoryBlock();
}

// strlen stops at the first null byte, so this cannot carry an embedded null. The null-byte case
// below builds its block with an explicit size instead.
juce::MemoryBlock bytesOf (const char* text)
{
    return juce::MemoryBlock (text, std::strlen (text));
}

// Builds a single chain of empty elements. For example, nested (2) is "<a><a></a></a>", which adds
// two levels of depth to whatever encloses it.
juce::String nested (int levels)
{
    return juce::String::repeatedString ("<a>", levels) + juce::String::repeatedString ("</a>", levels);
}

// Counts the root as level 1 and follows only the first child at each step. It therefore measures
// a chain such as nested builds, and would undercount a tree whose deepest branch is not the
// first.
int depthOf (const juce::ValueTree& tree)
{
    int depth = 1;

    for (auto child = tree; child.getNumChildren() > 0; child = child.getChild (0))
        ++depth;

    return depth;
}
} // namespace

TEST (StoredXml, WhatTheFrameworkWritesReadsBackTheSameInEveryEncoding)
{
    juce::String everyCharacter;

    // Starts at 1 because the null character is refused even as a reference. The rest of ASCII,
    // control characters included, must survive the round trip.
    for (juce::juce_wchar c = 1; c < 0x80; ++c)
        everyCharacter += juce::String::charToString (c);

    // Adds characters of two, three and four UTF-8 bytes each, so both multi-byte UTF-8 and UTF-16
    // surrogate pairs are exercised.
    everyCharacter += juce::String::fromUTF8 ("Zo\xc3\xab \xce\xa9 \xe5\xa3\xb0 \xf0\x9f\x8e\xb9");

    juce::XmlElement root ("Novu");
    root.setAttribute ("text", everyCharacter);
    // Both quote marks sit in one value, so whichever quote the writer wraps the value in, the
    // other has to be escaped and read back.
    root.setAttribute ("quotes", "'\"'");
    auto* params = root.createNewChildElement ("PARAMS");

    for (int i = 0; i < 3; ++i)
    {
        auto* param = params->createNewChildElement ("PARAM");
        param->setAttribute ("id", "p" + juce::String (i));
        param->setAttribute ("value", 0.25 * i);
    }

    // Content holding & and markup must be escaped by the writer and unescaped by the reader into
    // the same text element.
    root.createNewChildElement ("note")->addTextElement ("text & <markup> " + everyCharacter);
    // An empty attribute value must come back as an attribute that is present with an empty value.
    root.createNewChildElement ("empty")->setAttribute ("value", juce::String());

    // One format has a declaration and indentation, the other neither, so the reader is checked
    // with and without a header and with and without whitespace between tags.
    const std::pair<const char*, juce::XmlElement::TextFormat> formats[] = {
        { "indented with a header", juce::XmlElement::TextFormat() },
        { "one line without a header", juce::XmlElement::TextFormat().singleLine().withoutHeader() },
    };

    for (const auto& [formatName, format] : formats)
    {
        const auto text = root.toString (format);
        const auto utf8 = juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
        // The three bytes are the UTF-8 byte-order mark, put before the same UTF-8 text.
        juce::MemoryBlock withMark ("\xef\xbb\xbf", 3);
        withMark.append (utf8.getData(), utf8.getSize());
        juce::MemoryBlock hostState;
        // copyXmlToBinary wraps the XML in the framework's own host-state block, which
        // readHostStateXml has to unwrap. Note that it takes the size as an int.
        juce::AudioProcessor::copyXmlToBinary (root, hostState);

        const std::pair<const char*, std::unique_ptr<juce::XmlElement>> reads[] = {
            { "text", parseStoredXml (text) },
            { "UTF-8", parseBytes (utf8) },
            { "UTF-8 with a byte-order mark", parseBytes (withMark) },
            { "UTF-16 little-endian", parseBytes (utf16Of (text, false)) },
            { "UTF-16 big-endian", parseBytes (utf16Of (text, true)) },
            { "the framework's host state", vl::pluginCore::readHostStateXml (hostState.getData(), (int) hostState.getSize()) },
        };

        for (const auto& [encoding, xml] : reads)
        {
            ASSERT_NE (xml, nullptr) << formatName << ", " << encoding;
            // Passing false means attribute order is compared too, so the reader must keep
            // attributes in the order they were written.
            EXPECT_TRUE (xml->isEquivalentTo (&root, false)) << formatName << ", " << encoding << ":\n"
                                                             << xml->toString();
        }
    }
}

TEST (StoredXml, WellFormedDocumentsOfEveryShapeAreRead)
{
    struct Case
    {
        const char* description;
        const char* text;
        const char* expectedValue; // of the attribute "v" of the element "p"
    };

    // In every case the document element holds exactly one element, p with v="1", among other
    // content. The loop below checks both the value and that count.
    const Case cases[] = {
        { "plain", "<Novu><p v=\"1\"/></Novu>", "1" },
        { "declaration, comments and instructions around the element",
          "<?xml version='1.0' encoding='utf-8'?>\n<!-- c --><?app x?>\n<Novu><p v=\"1\"/></Novu>\n<!-- c -->\n<?app y?>\n", "1" },
        { "comments between and inside the elements' content", "<Novu><!--a--><p v=\"1\"><!-- <p v='2'/> --></p><!--b--></Novu>", "1" },
        { "single quotes and spaces around the equals sign", "<Novu ><p  v = '1' /></Novu >", "1" },
        { "an end tag for the element", "<Novu><p v=\"1\"></p></Novu>", "1" },
        { "references of each kind", "<Novu><p v=\"&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#x1F3B9;\"/></Novu>", "<>&\"'AB\xf0\x9f\x8e\xb9" },
        { "a control character as a reference, as the framework writes it", "<Novu><p v=\"&#1;&#9;&#10;\"/></Novu>", "\x01\t\n" },
        { "text and a CDATA section beside the elements", "<Novu>some text<![CDATA[<p v=\"2\"/>]]><p v=\"1\"/>more</Novu>", "1" },
    };

    for (const auto& c : cases)
    {
        const auto xml = parseStoredXml (juce::String::fromUTF8 (c.text));
        ASSERT_NE (xml, nullptr) << c.description;
        const auto* p = xml->getChildByName ("p");
        ASSERT_NE (p, nullptr) << c.description;
        EXPECT_EQ (p->getStringAttribute ("v"), juce::String::fromUTF8 (c.expectedValue)) << c.description;

        int numElements = 0;

        // Only non-text children are counted. A p inside a comment or a CDATA section must not
        // become an element, or the count of 1 fails.
        for (auto* child : xml->getChildIterator())
            numElements += child->isTextElement() ? 0 : 1;

        EXPECT_EQ (numElements, 1) << c.description;
    }
}

TEST (StoredXml, DocumentsWithAnythingUnclearAreRefusedWhole)
{
    // Each of these must make the reader return null as a whole, never a tree built from the part
    // read before the problem.
    const std::pair<const char*, const char*> cases[] = {
        { "a document type", "<!DOCTYPE Novu><Novu/>" },
        { "an entity declaration", "<!DOCTYPE Novu [<!ENTITY e \"x\">]><Novu v=\"&e;\"/>" },
        { "an entity of no declaration", "<Novu v=\"&e;\"/>" },
        { "an entity in capitals", "<Novu v=\"&AMP;\"/>" },
        { "a reference without a semicolon", "<Novu v=\"&#65\"/>" },
        { "a reference to the null character", "<Novu v=\"&#0;\"/>" },
        { "a reference without digits", "<Novu v=\"&#;\"/>" },
        { "a hexadecimal reference without digits", "<Novu v=\"&#x;\"/>" },
        { "a reference with too many digits", "<Novu v=\"&#x000000041;\"/>" },
        { "a decimal reference with too many digits", "<Novu v=\"&#0000000000065;\"/>" },
        { "a reference to the null character in text", "<Novu>&#x0;</Novu>" },
        { "an instruction inside the element", "<Novu><?app x?>text</Novu>" },
        { "a comment inside a tag", "<Novu <!-- c --> v=\"1\"/>" },
        { "a name XML does not allow", "<Novu 9v=\"1\"/>" },
        { "a space after the opening bracket", "< Novu/>" },
        { "an end tag of another element", "<Novu><p></q></Novu>" },
        { "an end tag of the enclosing element", "<Novu><p></Novu></p>" },
        { "end tags of the elements swapped", "<Novu a=\"1\"><PARAM id=\"x\"></Novu></PARAM>" },
        { "a second document element", "<Novu/><Novu/>" },
        { "text after the document element", "<Novu/>text" },
        { "an attribute without a value", "<Novu v/>" },
        { "an attribute twice", "<Novu v=\"1\" v=\"2\"/>" },
        { "attributes without a space between them", "<Novu a=\"1\"b=\"2\"/>" },
        { "a bracket inside an attribute", "<Novu v=\"<\"/>" },
        { "a raw control character", "<Novu v=\"\x01\"/>" },
        { "an unterminated comment", "<Novu><!-- </Novu>" },
        { "an unterminated CDATA section", "<Novu><![CDATA[ </Novu>" },
        { "an unterminated element", "<Novu><p/>" },
        { "a declared encoding other than Unicode", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Novu/>" },
        { "nothing but a declaration", "<?xml version=\"1.0\"?>" },
        { "nothing", "" },
    };

    for (const auto& [description, text] : cases)
        EXPECT_EQ (parseStoredXml (juce::String::fromUTF8 (text)), nullptr) << description;

    // These cases need exact bytes that a juce::String could not hold unchanged, so they go
    // through parseBytes.
    const std::pair<const char*, juce::MemoryBlock> byteCases[] = {
        { "invalid UTF-8", bytesOf ("<Novu v=\"\xc3\x28\"/>") },
        { "a null byte inside the text", juce::MemoryBlock ("<Novu v=\"1\0\"/>", 14) },
        { "UTF-16 of an odd length", [] {
             // One extra byte leaves a trailing half code unit.
             auto block = utf16Of ("<Novu/>", false);
             block.append ("<", 1);
             return block;
         }() },
        { "UTF-16 with a lone surrogate", [] {
             // The bytes 00 D8 are a high surrogate in little-endian order with no low surrogate
             // after it. Dropping the first two bytes of rest removes its second byte-order mark.
             auto block = utf16Of ("<Novu v=\"", false);
             block.append ("\x00\xd8", 2);
             const auto rest = utf16Of ("\"/>", false);
             block.append (juce::addBytesToPointer (rest.getData(), 2), rest.getSize() - 2);
             return block;
         }() },
    };

    for (const auto& [description, bytes] : byteCases)
        EXPECT_EQ (parseBytes (bytes), nullptr) << description;
}

TEST (StoredXml, ReferencesToSurrogatesAndBeyondUnicodeReadAsTheReplacementCharacter)
{
    // The framework writes every character beyond ASCII as a reference, including what it decodes
    // from a string holding bytes that are not UTF-8, such as a file name on Linux.
    const std::pair<const char*, juce::juce_wchar> cases[] = {
        { "&#xD7FF;", 0xd7ff },
        { "&#xD800;", 0xfffd },
        { "&#55296;", 0xfffd },
        { "&#xdfff;", 0xfffd },
        { "&#xE000;", 0xe000 },
        { "&#x10FFFF;", 0x10ffff },
        { "&#x110000;", 0xfffd },
        { "&#2097151;", 0xfffd },
        { "&#xFFFFFFFF;", 0xfffd },
        { "&#999999999999;", 0xfffd },
    };

    for (const auto& [reference, expected] : cases)
    {
        // Each reference appears in both an attribute and text content, and both places must
        // decode it the same way, with 'a' and 'b' around it to show nothing next to it was lost.
        const auto xml = parseStoredXml (juce::String ("<Novu v=\"a") + reference + "b\"><p>a" + reference + "b</p></Novu>");
        ASSERT_NE (xml, nullptr) << reference;
        const auto expectedText = "a" + juce::String::charToString (expected) + "b";
        EXPECT_EQ (xml->getStringAttribute ("v"), expectedText) << reference;
        EXPECT_EQ (xml->getChildElementAllSubText ("p", {}), expectedText) << reference;
    }
}

// Each documentOf builds a document whose count equals its argument, counting the Novu root. For
// elements, a count of 3 gives Novu and two empty e elements.
TEST (StoredXml, EachCountIsReadAtItsLimitAndRefusedOneBeyond)
{
    namespace limits = vl::pluginCore::storedXmlLimits;

    struct Case
    {
        const char* count;
        int limit;
        juce::String (*documentOf) (int count);
    };

    const Case cases[] = {
        { "nesting", limits::deepestNesting, [] (int levels) { return "<Novu>" + nested (levels - 1) + "</Novu>"; } },
        { "elements", limits::mostElements, [] (int numElements) {
             return "<Novu>" + juce::String::repeatedString ("<e/>", numElements - 1) + "</Novu>";
         } },
        { "distinct names as tags", limits::mostDistinctNames, [] (int numNames) {
             juce::String text ("<Novu>");

             for (int i = 1; i < numNames; ++i)
                 text << "<n" << i << "/>";

             return text + "</Novu>";
         } },
        { "distinct names as tags and attributes", limits::mostDistinctNames, [] (int numNames) {
             juce::String text ("<Novu>");

             for (int i = 1; i < numNames; i += 2)
                 text << "<n" << i << (i + 1 < numNames ? " a" + juce::String (i + 1) + "=\"\"" : juce::String()) << "/>";

             return text + "</Novu>";
         } },
        { "bytes of a name", limits::longestName, [] (int length) {
             const auto name = juce::String::repeatedString ("n", length);
             return "<Novu><" + name + " " + name + "=\"\"/></Novu>";
         } },
        { "attributes of an element", limits::mostAttributesPerElement, [] (int numAttributes) {
             juce::String text ("<Novu><e");

             for (int i = 0; i < numAttributes; ++i)
                 text << " a" << i << "=\"" << i << "\"";

             return text + "/></Novu>";
         } },
        { "attributes of all elements", limits::mostAttributes, [] (int numAttributes) {
             juce::String text ("<Novu>");

             // A new element starts every mostAttributesPerElement attributes, and names repeat
             // from a0 in each element. That keeps each element and the count of distinct names
             // within their limits, so only the total is tested.
             for (int i = 0; i < numAttributes; ++i)
                 text << (i % limits::mostAttributesPerElement == 0 ? (i > 0 ? "/><e" : "<e") : "") << " a" << i % limits::mostAttributesPerElement << "=\"\"";

             return text + "/></Novu>";
         } },
    };

    for (const auto& c : cases)
    {
        // At the limit the document must be read; one more of the counted thing must make the
        // whole document refused.
        EXPECT_NE (parseStoredXml (c.documentOf (c.limit)), nullptr) << c.count << " at the limit";
        EXPECT_EQ (parseStoredXml (c.documentOf (c.limit + 1)), nullptr) << c.count << " beyond the limit";
    }
}

TEST (StoredXml, NestingIsReadFarBeyondTheStatesOwnAndRefusedBeyondReason)
{
    // A state is four levels deep; two hundred leaves room for anything a later version stores.
    const auto deep = parseStoredXml ("<Novu>" + nested (199) + "</Novu>");
    ASSERT_NE (deep, nullptr);
    // treeFromStoredXml must keep all 200 levels: the Novu root plus 199 nested elements.
    EXPECT_EQ (depthOf (vl::pluginCore::treeFromStoredXml (*deep)), 200);

    // Nesting far past the limit must also give null rather than a partial tree.
    for (const auto levels : { 10000, 1000000 })
        EXPECT_EQ (parseStoredXml ("<Novu>" + nested (levels) + "</Novu>"), nullptr) << levels;
}

TEST (StoredXml, TreesKeepTheOrderOfElementsAndLeaveOutText)
{
    // Text sits both inside the first x and between the x elements. The tree must drop it without
    // disturbing the order or the children of the elements around it.
    const auto xml = parseStoredXml ("<Novu a=\"1\"><x i=\"0\"><y/>text<z/></x>text<x i=\"1\"/><x i=\"2\"><w/></x></Novu>");
    ASSERT_NE (xml, nullptr);

    const auto tree = vl::pluginCore::treeFromStoredXml (*xml);
    EXPECT_EQ (tree.getType().toString(), "Novu");
    EXPECT_EQ (tree["a"].toString(), "1");
    ASSERT_EQ (tree.getNumChildren(), 3);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (tree.getChild (i)["i"].toString(), juce::String (i));

    // Only y and z remain under the first x, in document order, once the text between them is left
    // out.
    ASSERT_EQ (tree.getChild (0).getNumChildren(), 2);
    EXPECT_EQ (tree.getChild (0).getChild (0).getType().toString(), "y");
    EXPECT_EQ (tree.getChild (0).getChild (1).getType().toString(), "z");
    EXPECT_EQ (tree.getChild (2).getChild (0).getType().toString(), "w");
}
