#include "RefusedPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace novu::test
{
RefusedPort::RefusedPort()
{
    socketHandle = ::socket (AF_INET, SOCK_STREAM, 0);

    if (socketHandle < 0)
        return;

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof (address);

    if (::bind (socketHandle, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0
        && ::getsockname (socketHandle, reinterpret_cast<sockaddr*> (&address), &length) == 0)
        port = ntohs (address.sin_port);
}

RefusedPort::~RefusedPort()
{
    if (socketHandle >= 0)
        ::close (socketHandle);
}
} // namespace novu::test
