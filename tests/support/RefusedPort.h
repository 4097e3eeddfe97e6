#pragma once

namespace novu::test
{
/** A loopback TCP port on which connections are refused for as long as this object lives.

    The socket is bound but never listens, so no other process (another test running at the
    same time, say) can take the port and answer in its place. */
class RefusedPort
{
public:
    RefusedPort();
    ~RefusedPort();

    RefusedPort (const RefusedPort&) = delete;
    RefusedPort& operator= (const RefusedPort&) = delete;

    /** 0 when no port could be reserved (the test should fail). */
    int getPort() const noexcept { return port; }

private:
    long long socketHandle = -1;
    int port = 0;
};
} // namespace novu::test
