#pragma once

namespace vl::pluginCore
{

/** The files with matching names below a few root folders, collected in one walk that no tree of
    folders can keep going, on the message thread as the presets menu is built.

    - Every real folder is listed once, known by its canonical path: a link back up the tree, a
      second link to the same place or a link to one of the roots adds nothing, while a link that
      leads somewhere new (a preset pack linked into a preset folder) is listed under the link's
      name.
    - Real folders come first: the walk follows links only once every folder reachable without
      them is listed, so a folder appears where it lies, and the roots' own presets are never
      crowded out by what a link leads to.
    - The walk goes at most maxDepth folders below a root and reads at most maxEntries directory
      entries in all, so that a link to the root of the disk ends quickly.
    - Only regular files (or links to them) match; hidden files and folders are left out.

    Each folder keeps its files and sub-folders in the framework's natural order of their paths,
    folders and files interleaved, as the menu shows them.
*/
class PresetFolderTree
{
public:
    static constexpr int maxDepth = 16;
    static constexpr int maxEntries = 100000;

    struct Folder
    {
        struct Entry
        {
            juce::File file;
            std::unique_ptr<Folder> folder; ///< null for a matching file
        };

        juce::File file;
        std::vector<Entry> entries;
        bool containsMatches = false; ///< a matching file here or in any listed sub-folder
    };

    enum Mode
    {
        collectAll,
        stopAtFirstMatch
    };

    /** Tells whether a file of this name (no path) is one to list. */
    using NameFilter = std::function<bool (const juce::String& fileName)>;

    /** Walks the roots, in their order. */
    PresetFolderTree (const juce::Array<juce::File>& roots, NameFilter matchesName, Mode = collectAll);

    /** The folder tree of root `index`; null when that root is not an existing folder (or the
        same folder as an earlier root). */
    const Folder* getRoot (int index) const;

    int getNumMatches() const noexcept { return numMatches; }

private:
    struct Pending
    {
        Folder* folder;
        int depth;
    };

    bool markVisited (const juce::File& folder);
    void list (Folder&, int depth);
    static bool markMatches (Folder&);

    NameFilter matchesName;
    Mode mode;
    std::vector<std::unique_ptr<Folder>> roots;
    std::set<juce::String> visited;
    std::deque<Pending> realFolders, linkedFolders;
    int numEntries = 0, numMatches = 0;
    bool stopped = false;

    JUCE_DECLARE_NON_COPYABLE (PresetFolderTree)
};

} // namespace vl::pluginCore
