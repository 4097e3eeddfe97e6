/*
 * Implements the platform file helpers twice, once over Win32 calls and once over POSIX calls,
 * chosen at compile time; the string-only helpers (name length, separators, folder containment)
 * are shared above that split. Every operation treats an empty path as naming nothing, and reports
 * trouble through a juce::Result carrying the system's own message or through an empty string.
 * Both readers fill a fixed 64 KiB chunk, stream it into a private block and swap that into the
 * caller's block only on success, so a failed read leaves the destination empty.
 */
#if JUCE_WINDOWS
 #include "WindowsHeaders.h"
#else
 #include <cerrno>
 #include <cstdio>
 #include <cstdlib>
 #include <cstring>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace vl::pluginCore::platform
{

namespace
{
// Size of the reusable read buffer, and the most bytes any single read call asks for.
constexpr size_t readChunkSize = 64 * 1024;

#if JUCE_WINDOWS
// Appended by isPathInsideFolder to close a folder prefix.
constexpr juce::juce_wchar preferredSeparator = '\\';
#else
constexpr juce::juce_wchar preferredSeparator = '/';
#endif
} // namespace

// Windows counts UTF-16 code units (bytes needed divided by two), Linux counts UTF-8 bytes: "é" is
// 1 on Windows and 2 on Linux, and a character outside the Basic Multilingual Plane is 2 and 4.
int getFileNameLength (const juce::String& name)
{
#if JUCE_WINDOWS
    return (int) (juce::CharPointer_UTF16::getBytesRequiredFor (name.getCharPointer()) / sizeof (juce::CharPointer_UTF16::CharType));
#else
    return (int) name.getNumBytesAsUTF8();
#endif
}

bool isPathSeparator (juce::juce_wchar c)
{
#if JUCE_WINDOWS
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

// A pure string test; nothing on disk is consulted. The trailing separator keeps "/a/bc" out of
// "/a/b": the prefix becomes "/a/b/" (5 characters), so "/a/b/" itself fails the length test while
// "/a/b/c" (6) passes.
bool isPathInsideFolder (const juce::String& path, const juce::String& folder)
{
    // An empty folder would leave a prefix of the bare separator, matching every absolute Linux
    // path.
    if (folder.isEmpty())
        return false;

    const auto prefix = folder.getLastCharacter() == preferredSeparator ? folder : folder + juce::String::charToString (preferredSeparator);

    if (path.length() <= prefix.length())
        return false;

#if JUCE_WINDOWS
    // Windows file names ignore letter case, so "C:\Data\x" lies inside "c:\data"; Linux compares
    // exactly.
    return path.startsWithIgnoreCase (prefix);
#else
    return path.startsWith (prefix);
#endif
}

#if JUCE_WINDOWS
namespace
{
// Reads the thread's last error, so it must run straight after the failing call. FormatMessageW
// allocates the text, hence LocalFree, and the line break that system messages end with is
// trimmed. Without a message the code is given in decimal, as "Windows error 87".
juce::Result lastErrorResult()
{
    const auto error = GetLastError();
    WCHAR* text = nullptr;
    const auto length = FormatMessageW (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, (LPWSTR) &text, 0, nullptr);
    juce::String message;

    if (length > 0 && text != nullptr)
        message = juce::String (text, (size_t) length).trim();

    if (text != nullptr)
        LocalFree (text);

    return juce::Result::fail (message.isNotEmpty() ? message : "Windows error " + juce::String ((juce::int64) error));
}

/** Closes a handle when it goes out of scope. */
struct ScopedHandle
{
    // Takes ownership of a handle from CreateFileW; its failure value, INVALID_HANDLE_VALUE, is
    // held but never closed. Being non-copyable, each handle is closed once.
    explicit ScopedHandle (HANDLE h) : handle (h) {}
    ~ScopedHandle()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle (handle);
    }

    HANDLE handle;
    JUCE_DECLARE_NON_COPYABLE (ScopedHandle)
};

// True for a drive path with a separator ("C:\x" or "C:/x") and for anything that starts with two
// separators (UNC and device paths); a drive-relative "C:x" or rooted "\x" is refused. The
// short-circuit stops at the first mismatch, so a short string is never read beyond its
// terminator.
bool isAbsoluteWindowsPath (const juce::String& path)
{
    return (juce::CharacterFunctions::isLetter (path[0]) && path[1] == ':' && isPathSeparator (path[2]))
        || (isPathSeparator (path[0]) && isPathSeparator (path[1]));
}
} // namespace

// Any failure, including lack of access, yields false, and so do attributes marking a device.
bool isRegularFile (const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return false;

    const auto attributes = GetFileAttributesW (file.getFullPathName().toWideCharPointer());
    return attributes != INVALID_FILE_ATTRIBUTES
        && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

// A missing file and a missing folder on the way both mean nothing; any other error is reported as
// unknown.
PathStatus getPathStatus (const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return {};

    const auto attributes = GetFileAttributesW (file.getFullPathName().toWideCharPointer());

    if (attributes == INVALID_FILE_ATTRIBUTES)
    {
        const auto error = GetLastError();

        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return {};

        // lastErrorResult reads the code again, so the saved value is put back first.
        SetLastError (error);
        return { PathStatus::unknown, lastErrorResult().getErrorMessage() };
    }

    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return { PathStatus::folder, {} };

    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0)
        return { PathStatus::otherFile, {} };

    return { PathStatus::regularFile, {} };
}

juce::Result readRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& destination)
{
    destination.reset();

    if (file.getFullPathName().isEmpty())
        return juce::Result::fail ("no file");

    // Every sharing flag is granted, so other processes may still write, rename or delete the file
    // while it is being read.
    ScopedHandle h (CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));

    if (h.handle == INVALID_HANDLE_VALUE)
        return lastErrorResult();

    // Pipes, consoles and other devices are not files of ours.
    if (GetFileType (h.handle) != FILE_TYPE_DISK)
        return juce::Result::fail ("not a regular file");

    juce::HeapBlock<char> chunk (readChunkSize);
    size_t total = 0;

    juce::MemoryBlock bytes;

    {
        // Grows in steps: appending each chunk to the block would copy all before it again.
        juce::MemoryOutputStream out (bytes, false);

        for (;;)
        {
            // One byte beyond the limit is requested so that an oversized file shows itself: with
            // maxBytes 100 and 100 bytes already read, wanted is 1, and a returned byte makes
            // total 101 and fails the read. With maxBytes 0 the first read asks for 1.
            const auto wanted = (DWORD) juce::jmin (readChunkSize, maxBytes + 1 - total);
            DWORD numRead = 0;

            if (! ReadFile (h.handle, chunk.get(), wanted, &numRead, nullptr))
                return lastErrorResult();

            // A successful read of zero bytes is the end of the file.
            if (numRead == 0)
                break;

            total += numRead;

            if (total > maxBytes)
                return juce::Result::fail ("larger than " + juce::String ((juce::int64) maxBytes) + " bytes");

            // Written only after the limit check, so the stream never holds more than maxBytes.
            out.write (chunk.get(), numRead);
        }
    }

    // Every early return above leaves destination as the reset left it.
    destination.swapWith (bytes);
    return juce::Result::ok();
}

juce::Result moveWithoutReplacing (const juce::File& source, const juce::File& destination)
{
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the destination exists.
    if (! MoveFileExW (source.getFullPathName().toWideCharPointer(), destination.getFullPathName().toWideCharPointer(), 0))
        return lastErrorResult();

    return juce::Result::ok();
}

juce::Result replaceByRenaming (const juce::File& source, const juce::File& destination)
{
    // The write-through flag returns only once the rename is on the disk. Windows refuses to
    // replace a folder this way.
    if (! MoveFileExW (source.getFullPathName().toWideCharPointer(), destination.getFullPathName().toWideCharPointer(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return lastErrorResult();

    return juce::Result::ok();
}

// Resolves through an open handle, so the path must exist and the result names what was actually
// opened.
juce::String getCanonicalPath (const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return {};

    // Backup semantics let the handle name a folder; no access to its content is asked for.
    ScopedHandle h (CreateFileW (file.getFullPathName().toWideCharPointer(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));

    if (h.handle == INVALID_HANDLE_VALUE)
        return {};

    const auto flags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
    // Called first without a buffer, it returns the size including the terminating null; with the
    // buffer it returns the length without it. A length above needed therefore means the path grew
    // between the calls.
    const auto needed = GetFinalPathNameByHandleW (h.handle, nullptr, 0, flags);

    if (needed == 0)
        return {};

    juce::HeapBlock<WCHAR> buffer ((size_t) needed + 1, true);
    const auto length = GetFinalPathNameByHandleW (h.handle, buffer.get(), needed + 1, flags);

    if (length == 0 || length > needed)
        return {};

    return juce::String (buffer.get(), (size_t) length);
}

// GetFullPathNameW works on the string alone; admitting only absolute paths keeps the process's
// current directory out of the result.
juce::String getFullPathName (const juce::String& absolutePath)
{
    if (! isAbsoluteWindowsPath (absolutePath))
        return {};

    const auto* path = absolutePath.toWideCharPointer();
    const auto needed = GetFullPathNameW (path, 0, nullptr, nullptr);

    if (needed == 0)
        return {};

    juce::HeapBlock<WCHAR> buffer ((size_t) needed + 1, true);
    const auto length = GetFullPathNameW (path, needed + 1, buffer.get(), nullptr);

    if (length == 0 || length > needed)
        return {};

    return juce::String (buffer.get(), (size_t) length);
}
#else
namespace
{
// Reads errno, so it must run before any other call that could change it.
juce::Result errnoResult()
{
    return juce::Result::fail (std::strerror (errno));
}
} // namespace

// stat follows links, so a link to a regular file counts; any stat failure gives false.
bool isRegularFile (const juce::File& file)
{
    struct stat info
    {
    };

    return file.getFullPathName().isNotEmpty()
        && ::stat (file.getFullPathName().toRawUTF8(), &info) == 0
        && S_ISREG (info.st_mode);
}

PathStatus getPathStatus (const juce::File& file)
{
    struct stat info
    {
    };

    if (file.getFullPathName().isEmpty())
        return {};

    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
    {
        // ENOTDIR means a component on the way is not a folder, so nothing can exist there; other
        // errors, such as EACCES, become unknown.
        if (errno == ENOENT || errno == ENOTDIR)
            return {};

        return { PathStatus::unknown, std::strerror (errno) };
    }

    if (S_ISREG (info.st_mode))
        return { PathStatus::regularFile, {} };

    return { S_ISDIR (info.st_mode) ? PathStatus::folder : PathStatus::otherFile, {} };
}

juce::Result readRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& destination)
{
    destination.reset();

    if (file.getFullPathName().isEmpty())
        return juce::Result::fail ("no file");

    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);

    if (fd < 0)
        return errnoResult();

    // Closes fd on every return below; the deleter receives the address of the local fd, which
    // outlives this pointer.
    const std::unique_ptr<const int, void (*) (const int*)> closer (&fd, [] (const int* f) { ::close (*f); });

    struct stat info
    {
    };

    if (::fstat (fd, &info) != 0)
        return errnoResult();

    // Checked on the opened descriptor rather than the path, so the test applies to what was
    // actually opened.
    if (! S_ISREG (info.st_mode))
        return juce::Result::fail ("not a regular file");

    juce::HeapBlock<char> chunk (readChunkSize);
    size_t total = 0;

    juce::MemoryBlock bytes;

    {
        // Room for the size the file reports, within the limit; beyond it the block grows in
        // steps: appending each chunk to it would copy all before it again.
        juce::MemoryOutputStream out (bytes, false);
        // Reserves the reported size clamped to 0..maxBytes, plus one so that reading up to the
        // limit needs no reallocation: a 3000-byte file under a 1 MiB limit reserves 3001 bytes.
        out.preallocate (juce::jmin ((size_t) juce::jmax ((off_t) 0, info.st_size), maxBytes) + 1);

        for (;;)
        {
            // Requests one byte past the limit, as on Windows; O_NONBLOCK has no effect on reads
            // of a regular file.
            const auto numRead = ::read (fd, chunk.get(), juce::jmin (readChunkSize, maxBytes + 1 - total));

            if (numRead < 0)
            {
                // A read cut short by a signal is retried rather than reported.
                if (errno == EINTR)
                    continue;

                return errnoResult();
            }

            if (numRead == 0)
                break;

            total += (size_t) numRead;

            if (total > maxBytes)
                return juce::Result::fail ("larger than " + juce::String ((juce::int64) maxBytes) + " bytes");

            out.write (chunk.get(), (size_t) numRead);
        }
    }

    destination.swapWith (bytes);
    return juce::Result::ok();
}

juce::Result moveWithoutReplacing (const juce::File& source, const juce::File& destination)
{
    const auto from = source.getFullPathName().toRawUTF8();
    const auto to = destination.getFullPathName().toRawUTF8();

    // RENAME_NOREPLACE makes the existence check and the rename a single step.
    if (::renameat2 (AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return juce::Result::ok();

    // File systems without the flag: a hard link cannot replace anything either.
    if (errno != EINVAL && errno != ENOSYS)
        return errnoResult();

    // link fails with EEXIST when the destination exists, and a folder cannot be hard-linked, so
    // this route moves files only.
    if (::link (from, to) != 0)
        return errnoResult();

    // If the old name cannot be removed, the new link is removed again, leaving the file under its
    // old name only.
    if (::unlink (from) != 0)
    {
        const auto failure = errnoResult();
        ::unlink (to);
        return failure;
    }

    return juce::Result::ok();
}

juce::Result replaceByRenaming (const juce::File& source, const juce::File& destination)
{
    // rename(2) replaces a file or link in one step and fails on a folder.
    if (::rename (source.getFullPathName().toRawUTF8(), destination.getFullPathName().toRawUTF8()) != 0)
        return errnoResult();

    return juce::Result::ok();
}

juce::String getCanonicalPath (const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return {};

    // With a null buffer, realpath allocates the result with malloc; std::free releases it.
    const std::unique_ptr<char, void (*) (void*)> resolved (::realpath (file.getFullPathName().toRawUTF8(), nullptr), std::free);
    return resolved != nullptr ? juce::String::fromUTF8 (resolved.get()) : juce::String();
}

// Works purely lexically. "/a/./b/../../../c" keeps a, then a b, then a, then nothing, and a ".."
// at the root is dropped, giving "/c"; "/" gives "/" and "/a/" gives "/a".
juce::String getFullPathName (const juce::String& absolutePath)
{
    if (! absolutePath.startsWithChar ('/'))
        return {};

    juce::StringArray kept;

    // Splitting on each '/' yields empty segments for the leading slash and for "//", which are
    // skipped.
    for (const auto& segment : juce::StringArray::fromTokens (absolutePath, "/", {}))
    {
        if (segment.isEmpty() || segment == ".")
            continue;

        if (segment == "..")
        {
            if (! kept.isEmpty())
                kept.remove (kept.size() - 1);

            continue;
        }

        kept.add (segment);
    }

    return "/" + kept.joinIntoString ("/");
}
#endif

} // namespace vl::pluginCore::platform
