#pragma once

namespace vl::pluginCore::platform
{

/** The longest file name (one path segment) that the file systems we write to accept, counted in
    the units getFileNameLength gives: bytes of UTF-8 on Linux, UTF-16 code units on Windows. */
constexpr int maxFileNameLength = 255;

/** The length of a file name as the file system counts it (see maxFileNameLength). */
int getFileNameLength (const juce::String& name);

/** True for the characters the system reads as separators of path segments: '/' everywhere, and
    '\' too on Windows. */
bool isPathSeparator (juce::juce_wchar);

/** True when the path names a regular file, following links: not a folder, FIFO, socket or
    device. A link to a regular file is one. */
bool isRegularFile (const juce::File&);

/** What a path names, links followed. */
struct PathStatus
{
    enum Kind
    {
        nothing,     ///< no such file (a link that leads nowhere included)
        regularFile, ///< a regular file, or a link to one
        folder,
        otherFile, ///< a FIFO, socket or device
        unknown    ///< the system would not say (no access to a folder on the way, say)
    };

    Kind kind = nothing;
    juce::String reason; ///< the system's own words, for `unknown`
};

PathStatus getPathStatus (const juce::File&);

/** Reads a regular file of at most maxBytes bytes into `destination`, replacing what it held.
    Fails, without waiting for anything, for whatever is not a regular file once opened (a FIFO
    is opened without blocking, a device is never read), and fails as soon as more than maxBytes
    bytes come, whatever size the file reports. */
juce::Result readRegularFile (const juce::File&, size_t maxBytes, juce::MemoryBlock& destination);

/** Renames a file or folder to `destination`, which must not exist: an existing one is never
    replaced, even by another process that creates it meanwhile. */
juce::Result moveWithoutReplacing (const juce::File& source, const juce::File& destination);

/** Renames `source` to `destination` in one step, replacing a file (or a link) already there:
    the destination names the old file or the new one at every moment, and nothing but the
    replaced file is ever removed. A folder at the destination is never replaced: the rename
    fails. So does a source that is missing or out of reach, and the destination stays as it was.

    Nothing is copied: the destination becomes the source's own file. On Linux a program that has
    the old file open goes on reading it. Windows replaces no file in use: there the rename may
    fail while another program has the destination open, and fails when the destination is marked
    read-only, leaving it as it was in both cases. */
juce::Result replaceByRenaming (const juce::File& source, const juce::File& destination);

/** The real path of an existing file or folder: links followed, "." and ".." resolved. Two paths
    name the same folder when their canonical paths are equal. Empty when the path cannot be
    resolved (missing, or no access). */
juce::String getCanonicalPath (const juce::File&);

/** An absolute path as the system would read it, without following links and without touching
    the file system: separators unified, empty, "." and ".." segments resolved (never above the
    root), and on Windows what else the system drops or maps (trailing dots and spaces, device
    names). Empty for a path that is not absolute (on Windows: neither "X:\..." nor a UNC path). */
juce::String getFullPathName (const juce::String& absolutePath);

/** True when `path` lies below `folder` (at any depth, not the folder itself), both as
    getFullPathName gives them; letter case is ignored where the file system ignores it. */
bool isPathInsideFolder (const juce::String& path, const juce::String& folder);

} // namespace vl::pluginCore::platform
