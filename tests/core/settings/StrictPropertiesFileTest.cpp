// Properties in the framework's XML properties format, read by our strict reader alone: what it
// reads, what it sets aside, and that what it writes is the framework's format.

#include "support/MessageLoop.h"
#include "support/PropertiesFiles.h"
#include "support/ScopedDataRoot.h"
#include "support/UnprivilegedFileAccess.h"

#include <vl_plugin_core/vl_plugin_core.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace strictPropertiesFileTest
{
namespace
{
using novu::test::bytesOf;
using novu::test::propertiesFileStoring;
using vl::pluginCore::StrictPropertiesFile;

// Size limit the fixture's options pass to the reader unless a case gives its own; the save test
// also makes one value exactly this long, so that value and its markup together exceed the limit.
constexpr size_t largestFileSize = 1 << 20;

/** The framework's element as the framework's properties file keeps it. */
juce::String oneLine (const juce::XmlElement& element)
{
    // Single line and no XML header, so the stored text matches the value the framework's
    // properties file keeps for an element, and the round-trip test can compare it as a plain
    // string.
    return element.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

// An audio set-up element whose attributes need escaping, plus one child element, so both escaping
// and nesting are exercised when it is stored and parsed back.
juce::XmlElement deviceSetup()
{
    juce::XmlElement setup ("DEVICESETUP");
    setup.setAttribute ("deviceType", "ALSA");
    setup.setAttribute ("audioOutputDeviceName", "Built-in Audio \"Analog\" & more");
    setup.setAttribute ("audioDeviceRate", 48000);
    setup.createNewChildElement ("MIDIINPUT")->setAttribute ("name", "Keys");
    return setup;
}

/** A folder of its own for the properties file, below the redirected user folder. */
struct PropertiesFileTest : ::testing::Test
{
    // Declared first because members initialise in declaration order: the redirected data root
    // must exist before the folder and file are derived from its user folder.
    novu::test::ScopedDataRoot dataRoot;
    juce::File folder = dataRoot.getUserFolder().getChildFile ("properties");
    juce::File file = folder.getChildFile ("Test.settings");
    // The name under which the reader moves a damaged file; tests check its bytes after a damaged
    // read and that it is absent after a sound one.
    juce::File setAside = folder.getChildFile ("Test.settings.damaged");

    // Each test gets an empty folder of its own; the later folder counts of 1 and 101 rely on
    // nothing else living there.
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }

    void write (const juce::MemoryBlock& bytes)
    {
        // An empty file would exercise nothing, so a case built with no bytes stops the test here.
        ASSERT_GT (bytes.getSize(), 0u);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    }

    // Options are the file, the size limit, a save delay and the owner's own keys; the timer tests
    // pass a delay in milliseconds in the third place, while these tests pass -1 and call save()
    // themselves.
    StrictPropertiesFile::Options options (size_t largest = largestFileSize, juce::StringArray ownKeys = {}) const
    {
        return { file, largest, -1, std::move (ownKeys) };
    }
};
} // namespace

TEST_F (PropertiesFileTest, SavedValuesAreReadBackByItAndByTheFrameworksPropertiesFile)
{
    // A fixed seed gives the same random bytes on every run, so a failure repeats.
    juce::MemoryBlock state (1000);
    juce::Random (1).fillBitsRandomly (state.getData(), state.getSize());

    const auto setup = deviceSetup();
    // Each value covers one case for the writer: a minus sign, spaces in a path, base64 text, an
    // empty string, non-ASCII letters with an ampersand and angle brackets, and an element's
    // one-line XML.
    const std::pair<const char*, juce::String> values[] = {
        { "number", "-42" },
        { "path", "/home/someone/Novu state.xml" },
        { "base64", state.toBase64Encoding() },
        { "empty", {} },
        { "words", juce::String (juce::CharPointer_UTF8 ("R\xc3\xa9glages & <notes>")) },
        { "element", oneLine (setup) },
    };

    {
        StrictPropertiesFile properties (options());

        for (const auto& [key, value] : values)
            properties.setValue (key, value);

        // Saved inside the block, so the writer is gone before either reader opens the file.
        ASSERT_TRUE (properties.save());
    }

    StrictPropertiesFile strict (options());
    // Both readers load the same bytes; each must report every value unchanged, and the "missing"
    // default tells a lost key apart from the empty value.
    juce::PropertiesFile framework (file, {});

    for (const auto& [key, value] : values)
    {
        EXPECT_EQ (strict.getValue (key, "missing"), value) << key;
        EXPECT_EQ (framework.getValue (key, "missing"), value) << key;
    }

    EXPECT_FALSE (setAside.exists());
    // getXmlValue parses the stored text back into an element; passing false to isEquivalentTo
    // keeps attribute order significant.
    const auto element = strict.getXmlValue ("element");
    ASSERT_NE (element, nullptr);
    EXPECT_TRUE (element->isEquivalentTo (&setup, false));
}

TEST_F (PropertiesFileTest, AFileTheFrameworkWroteKeepsItsBytesWhenSavedAgain)
{
    struct Case
    {
        const char* name;
        std::function<void (const juce::File&)> make;
    };

    const Case cases[] = {
        { "the settings of release 1.0.4",
          [] (const juce::File& destination) {
              // The fixture is copied rather than read in place, so saving over the copy never
              // touches the stored original.
              ASSERT_TRUE (juce::File (NOVU_TEST_FIXTURES_DIR).getChildFile ("novu-1.0.4.settings").copyFileTo (destination));
          } },
        { "values of every kind, from the framework's properties file",
          [] (const juce::File& destination) {
              juce::PropertiesFile framework (destination, {});
              const auto setup = deviceSetup();
              framework.setValue ("audioSetup", &setup);
              framework.setValue ("shouldMuteInput", true);
              framework.setValue ("windowX", -20);
              framework.setValue ("lastStateFile", "/home/someone/state.xml");
              // An empty string, which the strict writer must write back in the framework's exact
              // bytes.
              framework.setValue ("empty", juce::String());
              ASSERT_TRUE (framework.save());
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.make (file);
        // Captured after each case's file is made, so the comparison below is against exactly what
        // the framework produced.
        const auto before = bytesOf (file);

        {
            StrictPropertiesFile strict (options());
            juce::PropertiesFile framework (file, {});
            // The size check on the next line keeps two readers that both read nothing from
            // passing as equal.
            EXPECT_EQ (strict.getAllProperties(), framework.getAllProperties());
            EXPECT_GT (strict.getAllProperties().size(), 0);
            // Saving values that did not change must reproduce the framework's bytes exactly,
            // checked once the block has closed.
            ASSERT_TRUE (strict.save());
        }

        EXPECT_EQ (bytesOf (file), before);
        EXPECT_FALSE (setAside.exists());
    }
}

TEST_F (PropertiesFileTest, SoundShapesOfTheFormatAreRead)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        const char* key;
        juce::String expected;
    };

    // The two true arguments write UTF-16 and a byte-order mark, and nullptr leaves line endings
    // alone, so the reader must detect the encoding from the mark.
    const auto utf16 = [] (const juce::String& text) {
        juce::MemoryOutputStream out;
        out.writeText (text, true, true, nullptr);
        return out.getMemoryBlock();
    };

    // Each case gives raw file bytes, a key, and the exact value the reader must report for that
    // key.
    const Case cases[] = {
        // The framework's parser keeps an empty text element for these, which its one-line
        // writer then fails on; ours keeps no text for them.
        { "an empty CDATA section beside elements",
          bytesOf ("<PROPERTIES><VALUE name=\"x\"><a><![CDATA[]]><b><c/></b></a></VALUE></PROPERTIES>"), "x", "<a><b><c/></b></a>" },
        { "a blank CDATA section beside elements",
          bytesOf ("<PROPERTIES><VALUE name=\"x\"><a><![CDATA[ \r\n]]><b><c/></b></a></VALUE></PROPERTIES>"), "x", "<a><b><c/></b></a>" },
        { "comments and whitespace around the values",
          bytesOf ("<?xml version=\"1.0\"?>\n<!-- note -->\n<PROPERTIES>\n  <!-- note -->\n  <VALUE name=\"a\" val=\"1\"/>\n</PROPERTIES>\n"), "a", "1" },
        { "an element's XML text in the value attribute",
          bytesOf (propertiesFileStoring ("a", "<b c=\"1\"/>")), "a", "<b c=\"1\"/>" },
        { "a value without its attribute", bytesOf ("<PROPERTIES><VALUE name=\"a\"/></PROPERTIES>"), "a", "" },
        { "a later value of the same name", bytesOf ("<PROPERTIES><VALUE name=\"a\" val=\"1\"/><VALUE name=\"a\" val=\"2\"/></PROPERTIES>"), "a", "2" },
        { "UTF-16 with a byte-order mark", utf16 (propertiesFileStoring ("a", juce::CharPointer_UTF8 ("caf\xc3\xa9"))), "a", juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")) },
    };

    // Each reader is destroyed without a save, so the file must keep its bytes and nothing may be
    // set aside: a sound file is never moved or rewritten merely for being read.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        write (c.bytes);

        {
            StrictPropertiesFile properties (options());
            // containsKey together with the "missing" default tells a present empty value, as in
            // the case without a val attribute, apart from an absent key.
            EXPECT_TRUE (properties.containsKey (c.key));
            EXPECT_EQ (properties.getValue (c.key, "missing"), c.expected);
        }

        EXPECT_EQ (bytesOf (file), c.bytes);
        EXPECT_FALSE (setAside.exists());
    }
}

TEST_F (PropertiesFileTest, AFileThatIsNotSoundIsSetAsideWithItsBytesAndNeverWrittenOver)
{
    struct Case
    {
        juce::String name;
        juce::MemoryBlock bytes;
        // Only the oversized-file case lowers the limit; every other case uses the fixture's.
        size_t largest = largestFileSize;
    };

    // Cases come from helper-made documents, short literal shapes, long generated documents,
    // binary forms and files the framework itself writes, and all pass through the one loop below.
    std::vector<Case> cases;

    // The damage in the file itself, and in an element's text that it stores.
    for (auto& [name, bytes] : novu::test::propertiesFilesDamagedByEachDocument ("audioSetup", "Novu"))
        cases.push_back ({ name, bytes });

    const std::pair<const char*, const char*> shapes[] = {
        { "plain garbage", "this is not a properties file" },
        { "the root's tag in other letters", "<properties><VALUE name=\"a\" val=\"1\"/></properties>" },
        { "a value's tag in other letters", "<PROPERTIES><value name=\"a\" val=\"1\"/></PROPERTIES>" },
        { "another element beside the values", "<PROPERTIES><VALUE name=\"a\" val=\"1\"/><OTHER/></PROPERTIES>" },
        { "text beside the values", "<PROPERTIES>text<VALUE name=\"a\" val=\"1\"/></PROPERTIES>" },
        { "a value without a name", "<PROPERTIES><VALUE val=\"1\"/></PROPERTIES>" },
        { "a value with an empty name", "<PROPERTIES><VALUE name=\"\" val=\"1\"/></PROPERTIES>" },
        { "two elements in a value", "<PROPERTIES><VALUE name=\"a\"><b/><c/></VALUE></PROPERTIES>" },
        { "text in a value", "<PROPERTIES><VALUE name=\"a\">text</VALUE></PROPERTIES>" },
        // The framework's one-line writer fails on an element that follows text.
        { "text beside elements in a stored element", "<PROPERTIES><VALUE name=\"a\"><b>text<c><d/></c></b></VALUE></PROPERTIES>" },
        { "text beside elements two levels below a stored element", "<PROPERTIES><VALUE name=\"audioSetup\"><DEVICESETUP deviceType=\"ALSA\"><MIDIINPUT>text<a><b/></a></MIDIINPUT></DEVICESETUP></VALUE></PROPERTIES>" },
        { "a CDATA section with text beside elements", "<PROPERTIES><VALUE name=\"x\"><a><![CDATA[x]]><b><c/></b></a></VALUE></PROPERTIES>" },
        { "value text after whitespace", "<PROPERTIES><VALUE name=\"a\" val=\" 1\"/></PROPERTIES>" },
        { "value text that is markup but no element", "<PROPERTIES><VALUE name=\"a\" val=\"&lt;!-- note --&gt;\"/></PROPERTIES>" },
        { "value text after a control character", "<PROPERTIES><VALUE name=\"a\" val=\"&#1;1\"/></PROPERTIES>" },
        { "value text after a character beyond ASCII", "<PROPERTIES><VALUE name=\"a\" val=\"&#xfeff;1\"/></PROPERTIES>" },
    };

    for (const auto& [name, text] : shapes)
        cases.push_back ({ name, bytesOf (juce::String (text)) });

    juce::String manyValues ("<PROPERTIES>");

    // 1025 values, one more than the 1024 that later tests accept as sound.
    for (int i = 0; i < 1025; ++i)
        manyValues << "<VALUE name=\"v" << i << "\" val=\"1\"/>";

    cases.push_back ({ "more values than a file of ours holds", bytesOf (manyValues + "</PROPERTIES>") });

    // The framework's parser takes seconds over an attribute of many references, when the holder
    // asks for the element again.
    const auto longElement = "<b c=\"" + juce::String::repeatedString ("&amp;", 20000) + "\"/>";
    // 20,000 references in one attribute, once as a stored child element and once escaped inside
    // the val attribute on the next line.
    cases.push_back ({ "a stored element longer than ours", bytesOf ("<PROPERTIES><VALUE name=\"a\">" + longElement + "</VALUE></PROPERTIES>") });
    cases.push_back ({ "value text of an element longer than ours", bytesOf (propertiesFileStoring ("a", longElement)) });
    cases.push_back ({ "value text of an element with text beside elements two levels below it",
                       bytesOf (propertiesFileStoring ("audioSetup", "<DEVICESETUP deviceType=\"ALSA\"><MIDIINPUT>text<a><b/></a></MIDIINPUT></DEVICESETUP>")) });

    // Long enough that the file saved afterwards fits within the limit.
    const auto sound = propertiesFileStoring ("a", juce::String::repeatedString ("1", 1000));
    // The limit is one byte below the UTF-8 length of an otherwise sound file, so it is rejected
    // for size alone; the file saved afterwards with "a" set to "2" is far smaller.
    cases.push_back ({ "a sound file larger than the limit", bytesOf (sound), sound.getNumBytesAsUTF8() - 1 });

    // The framework's binary forms start with "PROP" or "CPRP" and a count of values.
    const unsigned char binary[] = { 'P', 'R', 'O', 'P', 1, 0, 0, 0, 1, 'a', 1, '1' };
    const unsigned char compressed[] = { 'C', 'P', 'R', 'P', 0x78, 0xda, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01 };
    // Both binary forms go in as raw bytes, and the XML reader must set them aside like any other
    // file it cannot read.
    cases.push_back ({ "binary properties", juce::MemoryBlock (binary, sizeof (binary)) });
    cases.push_back ({ "compressed binary properties", juce::MemoryBlock (compressed, sizeof (compressed)) });

    // Documents the framework's own writers make of elements with text beside their elements.
    {
        // Writes with the framework's own properties file at the test's path; the bytes are
        // captured at once, because the loop below overwrites the file for every case.
        juce::PropertiesFile framework (file, {});
        framework.setValue ("a", "<b>text<c><d/></c></b>");
        ASSERT_TRUE (framework.save());
        cases.push_back ({ "the framework's properties file storing text beside elements", bytesOf (file) });
    }
    {
        // Built by hand and written with writeTo, with a long attribute and a further nested
        // element, so the layout comes from the framework's XML writer rather than from its
        // properties file.
        juce::XmlElement properties ("PROPERTIES");
        auto* value = properties.createNewChildElement ("VALUE");
        value->setAttribute ("name", "a");
        auto* stored = value->createNewChildElement ("b");
        stored->addTextElement ("text");
        stored->createNewChildElement ("c")->setAttribute ("d", juce::String::repeatedString ("long ", 20));
        stored->createNewChildElement ("e")->createNewChildElement ("f");
        ASSERT_TRUE (properties.writeTo (file));
        cases.push_back ({ "the framework's writer storing text beside elements", bytesOf (file) });
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Clears the previous case's set-aside file, since the reader never replaces an existing
        // one and the byte check would otherwise see old bytes.
        setAside.deleteFile();
        write (c.bytes);

        {
            StrictPropertiesFile properties (options (c.largest));
            // A rejected file reads as empty and is moved rather than copied: its original path is
            // gone and the set-aside file holds its exact bytes.
            EXPECT_EQ (properties.getAllProperties().size(), 0);
            EXPECT_FALSE (file.exists());
            EXPECT_EQ (bytesOf (setAside), c.bytes);

            // After the move, a save writes a fresh file at the original path while the set-aside
            // file keeps the damaged bytes, as checked after the block.
            properties.setValue ("a", "2");
            EXPECT_TRUE (properties.save());
        }

        EXPECT_EQ (bytesOf (setAside), c.bytes);
        EXPECT_EQ (StrictPropertiesFile (options()).getValue ("a"), "2");
    }
}

TEST_F (PropertiesFileTest, AValueThatCouldNotBeReadBackIsLeftOutOfTheFile)
{
    {
        // Each value that would not read back is dropped at save time while the rest are written,
        // and the save still reports success.
        StrictPropertiesFile properties (options());
        properties.setValue ("kept", "1");
        properties.setValue ("unclosed markup", "<a");
        properties.setValue ("text after whitespace", " 1");
        properties.setValue ("text beside elements", "<a>text<b><c/></b></a>");
        properties.setValue ("an element longer than ours", "<a b=\"" + juce::String::repeatedString ("&amp;", 20000) + "\"/>");
        ASSERT_TRUE (properties.save());
    }

    StrictPropertiesFile properties (options());
    // Only the sound value remains, and the written file itself is read without being set aside.
    EXPECT_EQ (properties.getAllProperties().getAllKeys(), juce::StringArray ("kept"));
    EXPECT_FALSE (setAside.exists());
}

TEST_F (PropertiesFileTest, TheOwnersKeysComeOnTopOfTheValuesAFileHolds)
{
    // With these keys marked as the owner's, a file may hold 1024 other values on top of them
    // without being rejected.
    const juce::StringArray ownKeys { "ownElement", "ownText" };
    // Builds a file with numOthers values named v0, v1 and so on, followed by one value for each
    // given key in the order given.
    const auto holding = [] (int numOthers, const juce::StringArray& keys) {
        juce::String text ("<PROPERTIES>");

        for (int i = 0; i < numOthers; ++i)
            text << "<VALUE name=\"v" << i << "\" val=\"" << i << "\"/>";

        for (const auto& key : keys)
            text << "<VALUE name=\"" << key << "\" val=\"1\"/>";

        return bytesOf (text + "</PROPERTIES>");
    };

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        bool sound;
    };

    // Worked counts: 1024 others plus both own keys is 1026 values and sound; 1023 plus ownText
    // three times is also 1026 and sound, while 1024 plus three is 1027 and rejected; "OWNTEXT" is
    // not an own key, so 1025 other values are rejected.
    const Case cases[] = {
        { "as many values as a file holds and each of the owner's", holding (1024, ownKeys), true },
        { "one more value", holding (1025, ownKeys), false },
        // However often it repeats an own key, a file holds no more values in all.
        { "as many in all, one of the owner's repeated", holding (1023, { "ownText", "ownText", "ownText" }), true },
        { "one more in all, one of the owner's repeated", holding (1024, { "ownText", "ownText", "ownText" }), false },
        // Keys in the letter case the owner writes only.
        { "as many values and an own key in other letters", holding (1024, { "OWNTEXT" }), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setAside.deleteFile();
        write (c.bytes);

        {
            StrictPropertiesFile properties (options (largestFileSize, ownKeys));
            // A rejected file reads as empty and is set aside; a sound one is read and left in
            // place.
            EXPECT_EQ (properties.getAllProperties().size() > 0, c.sound);
            EXPECT_EQ (setAside.exists(), ! c.sound);
        }

        // Only files that were read go on to the write-and-read-back step.
        if (! c.sound)
            continue;

        // What the owner writes is read back with every value read.
        juce::StringPairArray written;

        {
            StrictPropertiesFile properties (options (largestFileSize, ownKeys));
            const auto element = deviceSetup();
            // Stored as the element's XML text; the whole key and value set, that text included,
            // must read back after the save.
            properties.setValue ("ownElement", &element);
            properties.setValue ("ownText", "2");
            written = properties.getAllProperties();
            EXPECT_TRUE (properties.save());
        }

        // Every value survives, so writing the owner's keys over existing entries never pushes a
        // sound file past its count.
        EXPECT_TRUE (StrictPropertiesFile (options (largestFileSize, ownKeys)).getAllProperties() == written);
        EXPECT_FALSE (setAside.exists());
    }
}

TEST_F (PropertiesFileTest, ASaveThatWouldNotReadBackLeavesTheFileAsItWasAndSaysSo)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        const char* key;
        juce::String value;
    };

    // The first value alone is as long as the limit, so the file and its markup pass it; the
    // second adds a 1025th value with no own keys in the options.
    const Case cases[] = {
        { "a value that carries the file past its size", bytesOf (propertiesFileStoring ("a", "1")), "b", juce::String::repeatedString ("B", (int) largestFileSize) },
        { "a value beyond those a file holds", novu::test::propertiesFileHolding (novu::test::PropertiesCount::values, 1024), "one more", "1" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        write (c.bytes);
        juce::StringPairArray read;

        {
            StrictPropertiesFile properties (options());
            read = properties.getAllProperties();
            ASSERT_GT (read.size(), 0);
            properties.setValue (c.key, c.value);
            // A failed save leaves the change pending: needsToBeSaved stays true, and saveIfNeeded
            // tries again and also fails.
            EXPECT_FALSE (properties.save());
            EXPECT_TRUE (properties.needsToBeSaved());
            EXPECT_FALSE (properties.saveIfNeeded());
        }

        // The original bytes are intact and the folder holds one entry, the settings file, so no
        // partly written or set-aside file is left behind.
        EXPECT_EQ (bytesOf (file), c.bytes);
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "another file was written";
        EXPECT_TRUE (StrictPropertiesFile (options()).getAllProperties() == read);
        EXPECT_FALSE (setAside.exists());

        // Once the value has gone again, the next save writes.
        {
            // Removing the value that blocked the save still leaves the object changed, so
            // saveIfNeeded writes, and the result reads back as the original set.
            StrictPropertiesFile properties (options());
            properties.setValue (c.key, c.value);
            EXPECT_FALSE (properties.save());
            properties.removeValue (c.key);
            EXPECT_TRUE (properties.needsToBeSaved());
            EXPECT_TRUE (properties.saveIfNeeded());
            EXPECT_FALSE (properties.needsToBeSaved());
        }

        EXPECT_TRUE (StrictPropertiesFile (options()).getAllProperties() == read);
        EXPECT_FALSE (setAside.exists());
    }
}

TEST_F (PropertiesFileTest, ValuesHoldingCharactersUnicodeLacksAreSavedAsTheyReadBack)
{
    // Bytes that are not UTF-8, as a file name on Linux may hold: a string decodes them to a
    // surrogate and to a number beyond Unicode, which the framework writes as references.
    const auto notUnicode = juce::String (juce::CharPointer_UTF8 ("Warm \xed\xa0\x80 \xf7\xbf\xbf\xbf"));
    // The values expected back after the round trip; the assertion keeps the two apart so the
    // checks below can fail.
    const auto asRead = juce::String (juce::CharPointer_UTF8 ("Warm \xef\xbf\xbd \xef\xbf\xbd"));
    ASSERT_NE (notUnicode, asRead);

    {
        StrictPropertiesFile properties (options());
        properties.setValue ("kept", "1");
        properties.setValue ("path", "/home/someone/" + notUnicode + ".xml");
        properties.setValue ("element", "<a b=\"" + notUnicode + "\"/>");
        // The same characters in a key, which must then be found under its read-back spelling.
        properties.setValue ("key " + notUnicode, "2");
        ASSERT_TRUE (properties.save());
    }

    StrictPropertiesFile properties (options());
    EXPECT_EQ (properties.getValue ("kept"), "1");
    EXPECT_EQ (properties.getValue ("path"), "/home/someone/" + asRead + ".xml");
    // Characters inside a stored element's attribute come back in the same read-back form as plain
    // values.
    EXPECT_EQ (properties.getXmlValue ("element")->getStringAttribute ("b"), asRead);
    EXPECT_EQ (properties.getValue ("key " + asRead), "2");
    EXPECT_FALSE (setAside.exists());
}

TEST_F (PropertiesFileTest, ADamagedFileThatCannotBeSetAsideIsNeitherReadNorWritten)
{
    // The root element is never closed and text follows the last value, so the reader must reject
    // the file.
    const auto damaged = bytesOf (juce::String ("<PROPERTIES><VALUE name=\"a\" val=\"1\"/>cut"));
    write (damaged);
    // A read-only folder keeps the reader from renaming the damaged file aside or creating any
    // file next to it.
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0555), 0);

    {
        // Root may rename in any folder: the store runs as an unprivileged user would.
        novu::test::UnprivilegedFileAccess access;

        // The folder's mode is restored before skipping, as it is on the normal path below.
        if (! access.permissionsHold())
        {
            ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
            GTEST_SKIP() << "running as root without the right to act as another user: a read-only folder cannot be made to refuse a rename";
        }

        // Unable to move the damaged file aside, the reader reads nothing and refuses to save, so
        // the damaged bytes stay where they are.
        StrictPropertiesFile properties (options());
        EXPECT_EQ (properties.getAllProperties().size(), 0);
        properties.setValue ("a", "2");
        EXPECT_FALSE (properties.save());
    }

    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
    EXPECT_EQ (bytesOf (file), damaged);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "another file was written";
}

TEST_F (PropertiesFileTest, ADamagedFileIsNeitherReadNorWrittenWhenEveryNameForItIsTaken)
{
    const auto damaged = bytesOf (juce::String ("<PROPERTIES><VALUE name=\"a\" val=\"1\"/>cut"));
    // The set-aside names tried are the plain one followed by "-2" through "-100", 100 in all, and
    // each is already taken.
    write (damaged);

    // Files set aside before, which the next is never allowed to replace.
    for (int i = 1; i <= 100; ++i)
        ASSERT_TRUE (folder.getChildFile ("Test.settings.damaged" + (i > 1 ? "-" + juce::String (i) : juce::String())).replaceWithText ("kept"));

    {
        // With no free name, the damaged file is neither read, moved nor replaced, and no
        // set-aside file is overwritten.
        StrictPropertiesFile properties (options());
        EXPECT_EQ (properties.getAllProperties().size(), 0);
        properties.setValue ("a", "2");
        EXPECT_FALSE (properties.save());
    }

    EXPECT_EQ (bytesOf (file), damaged);
    EXPECT_EQ (setAside.loadFileAsString(), "kept");
    // 101 entries: the damaged settings file plus the 100 set-aside files, none of them replaced
    // or added to.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 101) << "another file was written";
}

TEST_F (PropertiesFileTest, AChangeIsSavedOnceTheDelayHasPassed)
{
    // A 10 ms delay: setValue alone must not write the file before the timer fires.
    StrictPropertiesFile properties ({ file, largestFileSize, 10, {} });
    properties.setValue ("a", "1");
    EXPECT_FALSE (file.exists()) << "saved before the delay";

    // The save follows as soon as the timer fires; the wait's ceiling is a safety net only.
    novu::test::runMessageLoopUntil ([this] { return file.existsAsFile(); });

    // The timed save leaves nothing pending.
    EXPECT_FALSE (properties.needsToBeSaved());
    EXPECT_EQ (StrictPropertiesFile (options()).getValue ("a"), "1");
}

TEST_F (PropertiesFileTest, ChangesThatNeverPauseAreSavedOnceTheDelayHasPassedSinceTheFirst)
{
    // Changes come far more often than the delay until the file is written: a delay counted from
    // the last change would never end. The ceiling is a safety net only.
    constexpr int delayMs = 200;
    constexpr int ceilingMs = 60000;
    // One change every tenth of the delay: runMessageLoop gets 200 / 20 = 10 ms between changes,
    // far less than the 200 ms delay.
    StrictPropertiesFile properties ({ file, largestFileSize, delayMs, {} });

    const auto start = juce::Time::getMillisecondCounter();
    auto change = 0;

    // Stops once the file appears or the ceiling has passed, whichever comes first.
    while (! file.existsAsFile() && juce::Time::getMillisecondCounter() - start < (juce::uint32) ceilingMs)
    {
        properties.setValue ("a", ++change);
        novu::test::runMessageLoop (delayMs / 20);
    }

    EXPECT_TRUE (file.existsAsFile()) << "nothing was saved while the values kept changing";
    // Whichever change the timed save caught is positive, so only a written value is checked, not
    // which one.
    EXPECT_GT (StrictPropertiesFile (options()).getIntValue ("a"), 0);
}
} // namespace strictPropertiesFileTest
