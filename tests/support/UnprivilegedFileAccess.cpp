#include "UnprivilegedFileAccess.h"

#include <sys/fsuid.h>
#include <unistd.h>

namespace novu::test
{
namespace
{
constexpr uid_t nobody = 65534;

/** The thread's file-system user, read back: the call returns the previous one. */
uid_t currentFileSystemUser()
{
    const auto previous = (uid_t)::setfsuid ((uid_t) -1);
    return previous;
}
} // namespace

UnprivilegedFileAccess::UnprivilegedFileAccess()
{
    if (::geteuid() != 0)
        return;

    // The file-system ids are the thread's own (unlike setuid, which the C library applies to every
    // thread); leaving user 0 also drops the capabilities that override permission bits.
    ::setfsgid ((gid_t) nobody);
    ::setfsuid (nobody);
    switched = true;
    holds = currentFileSystemUser() == nobody;
}

UnprivilegedFileAccess::~UnprivilegedFileAccess()
{
    if (! switched)
        return;

    ::setfsuid (0);
    ::setfsgid (0);
}
} // namespace novu::test
