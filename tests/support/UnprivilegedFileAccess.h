#pragma once

#include <juce_core/juce_core.h>

namespace novu::test
{
/** While it lives, the calling thread reaches files as an unprivileged user ("nobody") would, so
    that permission bits hold for a test that runs as root (root's capabilities let it write into a
    read-only folder and read a file nobody may read). Run as another user, it changes nothing:
    the bits hold already. Only the calling thread is affected. */
class UnprivilegedFileAccess
{
public:
    UnprivilegedFileAccess();
    ~UnprivilegedFileAccess();

    /** False when running as root and the switch was refused; permission bits then do not hold. */
    bool permissionsHold() const noexcept { return holds; }

private:
    bool switched = false, holds = true;

    JUCE_DECLARE_NON_COPYABLE (UnprivilegedFileAccess)
};
} // namespace novu::test
