/*
 * Reserves a loopback TCP port that refuses connections. It creates a socket, binds it to port 0
 * so that the system picks a free port, and reads that port back with getsockname. The socket
 * never listens, and it is held until the destructor closes it.
 */
#include "RefusedPort.h"

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <winsock2.h>
#else
 #include <arpa/inet.h>
 #include <netinet/in.h>
 #include <sys/socket.h>
 #include <unistd.h>
#endif

namespace novu::test
{
#if JUCE_WINDOWS
using SocketLength = int;
#else
using SocketLength = socklen_t;
#endif

RefusedPort::RefusedPort()
{
#if JUCE_WINDOWS
    WSADATA data;
    // Winsock must be started before any socket call; the destructor's WSACleanup balances this
    // even when the socket cannot be made.
    WSAStartup (MAKEWORD (2, 2), &data);
#endif

    const auto handle = ::socket (AF_INET, SOCK_STREAM, 0);

#if JUCE_WINDOWS
    if (handle == INVALID_SOCKET)
        return;
#else
    if (handle < 0)
        return;
#endif

    // A long long holds both a Windows SOCKET and a POSIX descriptor, with -1 meaning that no
    // socket exists.
    socketHandle = (long long) handle;

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    // Port 0 leaves the choice to the system; the chosen port is known only after bind.
    address.sin_port = 0;
    SocketLength length = sizeof (address);

    // If either call fails, the port stays 0, yet the socket is still closed by the destructor.
    if (::bind (handle, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0
        && ::getsockname (handle, reinterpret_cast<sockaddr*> (&address), &length) == 0)
        port = ntohs (address.sin_port);
}

RefusedPort::~RefusedPort()
{
#if JUCE_WINDOWS
    if (socketHandle >= 0)
        ::closesocket ((SOCKET) socketHandle);

    WSACleanup();
#else
    if (socketHandle >= 0)
        ::close ((int) socketHandle);
#endif
}
} // namespace novu::test
