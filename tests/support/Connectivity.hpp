#pragma once
#include <string>

#include "engine/net/Connectivity.hpp"
#include "engine/storage/Settings.hpp"

namespace test {

// Points the connectivity check at `host` as the program does at start: the setting, and a watch
// whose first answer is in when this returns (quick resolvers only: localhost, *.invalid).
inline void watchConnectivity(const std::string& host) {
    engine::Settings::set("connectivityHost", host);
    engine::Connectivity::start(host);
}
// The same for the host the settings name now.
inline void watchConnectivity() {
    watchConnectivity(engine::Settings::string("connectivityHost"));
}

}  // namespace test
