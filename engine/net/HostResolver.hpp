#pragma once
#include <string>

namespace engine {

// The system's host-name resolver. Blocks for one lookup.
class HostResolver {
public:
    // True when the name resolves to at least one address.
    static bool resolves(const std::string& host);
};

}  // namespace engine
