/*
 * Sets up a loopback listener on a port the system picks, with the smallest queue, then connects a
 * socket of its own to it without blocking. The port is recorded only when that connection opens
 * within the wait. Handles are kept as long long so that one set of members serves both Windows
 * sockets and POSIX descriptors, with small per-platform helpers that close them, make them
 * non-blocking and wait on them.
 */
#include "UnansweredPort.h"

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <winsock2.h>
#else
 #include <arpa/inet.h>
 #include <fcntl.h>
 #include <netinet/in.h>
 #include <poll.h>
 #include <sys/socket.h>
 #include <unistd.h>
#endif

namespace novu::test
{
namespace
{
#if JUCE_WINDOWS
using SocketLength = int;
using NativeSocket = SOCKET;
constexpr long long invalidHandle = (long long) INVALID_SOCKET;

void closeHandle (long long handle)
{
    ::closesocket ((SOCKET) handle);
}

void makeNonBlocking (long long handle)
{
    u_long nonBlocking = 1;
    // A nonzero FIONBIO value turns non-blocking mode on, so connect returns before the connection
    // opens.
    ioctlsocket ((SOCKET) handle, (long) FIONBIO, &nonBlocking);
}

/** Waits until a connection being opened without blocking has opened. */
bool waitUntilConnected (long long handle, int timeoutMs)
{
    fd_set writable;
    FD_ZERO (&writable);
    FD_SET ((SOCKET) handle, &writable);
    // For example, 10000 ms becomes 10 s and 0 µs.
    timeval timeout { timeoutMs / 1000, (timeoutMs % 1000) * 1000 };
    // Windows ignores the first argument; a result of 1 means the one socket in the set became
    // writable.
    return ::select (0, nullptr, &writable, nullptr, &timeout) == 1;
}
#else
using SocketLength = socklen_t;
using NativeSocket = int;
constexpr long long invalidHandle = -1;

void closeHandle (long long handle)
{
    ::close ((int) handle);
}

void makeNonBlocking (long long handle)
{
    ::fcntl ((int) handle, F_SETFL, ::fcntl ((int) handle, F_GETFL) | O_NONBLOCK);
}

bool waitUntilConnected (long long handle, int timeoutMs)
{
    // Waits for the socket to become writable, which is how a non-blocking connect reports
    // progress.
    pollfd entry { (int) handle, POLLOUT, 0 };
    return ::poll (&entry, 1, timeoutMs) == 1 && (entry.revents & POLLOUT) != 0;
}
#endif

NativeSocket native (long long handle)
{
    return (NativeSocket) handle;
}

/** Long enough for a loopback connection to open on any machine. */
constexpr int connectionWaitMs = 10000;
} // namespace

UnansweredPort::UnansweredPort()
{
#if JUCE_WINDOWS
    WSADATA data;
    // Winsock must be started before socket() is called; the destructor's WSACleanup pairs with
    // this call.
    WSAStartup (MAKEWORD (2, 2), &data);
#endif

    listeningHandle = (long long) ::socket (AF_INET, SOCK_STREAM, 0);

    // On any early return, port stays 0, which getPort reports as the failure.
    if (listeningHandle == invalidHandle)
        return;

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname then writes the chosen one back into
    // address, which becomes the connect target.
    address.sin_port = 0;
    SocketLength length = sizeof (address);

    // A queue of one: the connection opened below fills it.
    if (::bind (native (listeningHandle), reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
        || ::listen (native (listeningHandle), 0) != 0
        || ::getsockname (native (listeningHandle), reinterpret_cast<sockaddr*> (&address), &length) != 0)
        return;

    queuedHandle = (long long) ::socket (AF_INET, SOCK_STREAM, 0);

    if (queuedHandle == invalidHandle)
        return;

    // Without this, connect could block; its return value is ignored and completion is judged by
    // waitUntilConnected instead.
    makeNonBlocking (queuedHandle);
    ::connect (native (queuedHandle), reinterpret_cast<sockaddr*> (&address), sizeof (address));

    if (waitUntilConnected (queuedHandle, connectionWaitMs))
        port = ntohs (address.sin_port);
}

UnansweredPort::~UnansweredPort()
{
    // Only handles that were actually opened are closed.
    if (queuedHandle != invalidHandle)
        closeHandle (queuedHandle);

    if (listeningHandle != invalidHandle)
        closeHandle (listeningHandle);

#if JUCE_WINDOWS
    WSACleanup();
#endif
}
} // namespace novu::test
