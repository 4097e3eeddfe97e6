#pragma once

namespace vl::pluginCore
{

/** Properties kept in a file of the framework's XML properties format (what juce::PropertiesFile
    writes), read by our strict XML reader alone.

    The framework's properties file reads its file with the framework's parser, which crashes or
    hangs on damaged input, and keeps each stored element as the text of its one-line writer, which
    crashes on text beside elements. This one reads the file only with parseStoredXml and keeps each
    value either as plain text that no XML parser reads as a document or as an element that reader
    read, holding no text and at most 64 KiB long, in the one-line form the framework keeps (whether
    the file stores it as an element or as XML text), which the framework's parser reads quickly
    when an owner asks for it (getXmlValue). A file holding anything else is not one of ours: it is
    set aside under a name that replaces nothing (the file's name with ".damaged", then ".damaged-2"
    and so on) and the properties start empty; should the rename fail, nothing is read from the file
    and it is never written over.

    Saving writes the framework's format through a temporary file, so the framework's properties
    file reads what this writes, and a file it wrote keeps its bytes when read and saved again
    without a change. Each element is rebuilt for it from the strict reading of the value's text,
    never by another parser; a value that is neither plain text nor such an element is left out,
    since it could not be read back.

    What a save writes must read back, as this reads a file, with the values written. The limits
    of a document count the stored elements too, so that a file read within them may pass them
    once the owner has added its own elements: the file then keeps every stored element as XML
    text in its value attribute (a form the framework's properties file reads too), where each is
    read on its own. A file that would not read back even so (one larger than the size limit) is
    not written: the file as it was, which reads back with every value it held, stays.
*/
class StrictPropertiesFile : public juce::PropertySet,
                             private juce::Timer
{
public:
    struct Options
    {
        juce::File file;

        /** A larger file is not one of ours: it is set aside unread. */
        size_t largestFileSize = 0;

        /** Save this many milliseconds after the first change not yet saved, however many follow
            (on the message thread's timer; juce::PropertiesFile counts from the last change
            instead); 0 saves at once, a negative value only when asked to and on destruction. */
        int millisecondsBeforeSaving = -1;

        /** The keys the owner writes itself. A file may hold as many values as a file of ours
            may besides these, so that one read with that many reads back once the owner has
            added its own. */
        juce::StringArray ownKeys;
    };

    /** Reads the file when it exists, or sets it aside when it is not a sound one. */
    explicit StrictPropertiesFile (const Options&);

    /** Saves what changed, as juce::PropertiesFile does. */
    ~StrictPropertiesFile() override;

    bool needsToBeSaved() const;

    /** Saves when a value changed since the last save; true when nothing needed saving or the
        save worked. */
    bool saveIfNeeded();

    /** Writes the file now; false when it could not be written or must not be (a damaged file
        that stayed in place, or values that would not read back from it), in which case the file
        keeps what it held. */
    bool save();

    /** True for a value that a save writes: plain text, or the XML text of an element as this
        keeps one. Any other value is left out of the file. */
    static bool isStorable (const juce::String& value);

protected:
    /** For an owner that finds the values read from a sound file unusable: sets the file aside
        like a damaged one and empties the properties. */
    void setFileAsideAsDamaged();

    void propertyChanged() override;

private:
    void timerCallback() override;
    void readFile();

    const Options options;
    bool mayWrite = true;
    bool needsWriting = false;
    bool saveRefused = false; ///< the values as they stand would not read back from the file

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StrictPropertiesFile)
};

} // namespace vl::pluginCore
