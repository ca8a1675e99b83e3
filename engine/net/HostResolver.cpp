/*
 * Asks the system resolver for stream addresses of either IP family, frees the list, and keeps
 * only whether the lookup succeeded.
 */
#include "engine/net/HostResolver.hpp"

#include <netdb.h>
#include <sys/socket.h>

namespace engine {

bool HostResolver::resolves(const std::string& host) {
    if (host.empty()) return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (found) ::freeaddrinfo(found);
    return rc == 0;
}

}  // namespace engine
