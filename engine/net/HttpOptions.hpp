#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// How one fetch may go. Only https is allowed unless a flag widens it; redirects follow the
// same schemes (never file://), at most maxRedirects of them.
struct HttpOptions {
    static constexpr std::size_t kTextLimit = std::size_t{1} << 20;     // JSON and other text
    static constexpr std::size_t kPictureLimit = std::size_t{8} << 20;  // PNG and JPEG bodies

    // A body of more bytes than this ends the request with an error, chunked bodies included.
    std::size_t maxBytes = kTextLimit;
    bool allowHttp = false;
    // Only for addresses the program builds itself (the bucket folder, the thumbnail cache).
    bool allowFile = false;
    // An extra CA certificate file trusted besides the system's (local test servers).
    std::string caFile;
    // "host:port:address" entries that map a name without asking the resolver.
    std::vector<std::string> resolve;
    long connectTimeoutSeconds = 10;
    int maxRedirects = 3;
};

}  // namespace engine
