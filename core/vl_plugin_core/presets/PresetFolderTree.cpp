/*
 * Walks the root folders breadth-first through two queues, real sub-folders before linked ones.
 * Each listed folder's canonical path goes into visited, so no real folder is read twice. list
 * reads one folder, keeps its matching files and sub-folders, sorts them and queues the
 * sub-folders. The walk ends when both queues are empty or stopped is set, by the entry cap or by
 * the first match in stopAtFirstMatch mode. markMatches then sets containsMatches bottom-up from
 * each root.
 */
namespace vl::pluginCore
{

PresetFolderTree::PresetFolderTree (const juce::Array<juce::File>& rootFolders, NameFilter nameFilter, Mode walkMode)
    : matchesName (std::move (nameFilter)), mode (walkMode)
{
    // Every root is known before anything is walked, so that no link lists one inside another.
    for (const auto& rootFolder : rootFolders)
    {
        auto root = std::make_unique<Folder>();
        root->file = rootFolder;

        // A root that is missing, not a folder, or canonically the same as an earlier root keeps a
        // null slot, so getRoot's indices still follow the caller's order.
        if (rootFolder != juce::File() && rootFolder.isDirectory() && markVisited (rootFolder))
            realFolders.push_back ({ root.get(), 0 });
        else
            root.reset();

        roots.push_back (std::move (root));
    }

    while (! stopped)
    {
        if (! realFolders.empty())
        {
            const auto next = realFolders.front();
            realFolders.pop_front();

            // The roots are marked already; a real sub-folder is new unless the file system
            // mounts a folder twice.
            if (next.depth == 0 || markVisited (next.folder->file))
                list (*next.folder, next.depth);
        }
        else if (! linkedFolders.empty())
        {
            const auto next = linkedFolders.front();
            linkedFolders.pop_front();

            // A link whose target was already listed, or cannot be resolved, is dropped here. Its
            // entry stays in the parent with no entries, so markMatches leaves it without matches
            // and the menu hides it.
            if (markVisited (next.folder->file))
                list (*next.folder, next.depth);
        }
        else
        {
            break;
        }
    }

    for (auto& root : roots)
        if (root != nullptr)
            markMatches (*root);
}

const PresetFolderTree::Folder* PresetFolderTree::getRoot (int index) const
{
    return juce::isPositiveAndBelow (index, (int) roots.size()) ? roots[(size_t) index].get() : nullptr;
}

bool PresetFolderTree::markVisited (const juce::File& folder)
{
    const auto canonical = platform::getCanonicalPath (folder);
    // An empty canonical path means the folder cannot be resolved; returning false keeps such a
    // folder from ever being listed.
    return canonical.isNotEmpty() && visited.insert (canonical).second;
}

void PresetFolderTree::list (Folder& folder, int depth)
{
    constexpr auto whatToFind = juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles;

    for (const auto& entry : juce::RangedDirectoryIterator (folder.file, false, "*", whatToFind))
    {
        // The count spans every folder, so the cap bounds the whole walk. Setting stopped also
        // ends the constructor's loop.
        if (++numEntries > maxEntries)
        {
            stopped = true;
            break;
        }

        const auto& file = entry.getFile();

        if (entry.isDirectory())
        {
            // Children of a root are queued at depth 1. A folder at depth 16 still lists its files
            // but keeps none of its sub-folders, so no empty sub-menu appears for them.
            if (depth < maxDepth)
                folder.entries.push_back ({ file, std::make_unique<Folder>() });
        }
        else if (matchesName (file.getFileName()) && platform::isRegularFile (file))
        {
            folder.entries.push_back ({ file, nullptr });
            ++numMatches;

            if (mode == stopAtFirstMatch)
            {
                stopped = true;
                break;
            }
        }
    }

    juce::File::NaturalFileComparator comparator { false };
    std::stable_sort (folder.entries.begin(), folder.entries.end(), [&comparator] (const Folder::Entry& a, const Folder::Entry& b) {
        return comparator.compareElements (a.file, b.file) < 0;
    });

    // Queued in menu order, so that which of two links to one place is listed never depends on the
    // order in which the system happens to read a folder.
    for (auto& entry : folder.entries)
    {
        if (entry.folder == nullptr)
            continue;

        entry.folder->file = entry.file;
        (entry.file.isSymbolicLink() ? linkedFolders : realFolders).push_back ({ entry.folder.get(), depth + 1 });
    }
}

bool PresetFolderTree::markMatches (Folder& folder)
{
    for (auto& entry : folder.entries)
        if (entry.folder == nullptr || markMatches (*entry.folder))
            folder.containsMatches = true;

    return folder.containsMatches;
}

} // namespace vl::pluginCore
