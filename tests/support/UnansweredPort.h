#pragma once

namespace novu::test
{
/** A loopback TCP port whose connections never open, for as long as this object lives.

    A listener that never accepts, with its queue of accepted connections already full (a
    connection of its own waits in it): the system then drops every further connection request,
    so a client stays in its connect phase, as with a server that is down behind a silent
    firewall, until its own time-out. */
class UnansweredPort
{
public:
    UnansweredPort();
    ~UnansweredPort();

    UnansweredPort (const UnansweredPort&) = delete;
    UnansweredPort& operator= (const UnansweredPort&) = delete;

    /** 0 when the port could not be set up (the test should fail). */
    int getPort() const noexcept { return port; }

private:
    long long listeningHandle = -1;
    long long queuedHandle = -1;
    int port = 0;
};
} // namespace novu::test
