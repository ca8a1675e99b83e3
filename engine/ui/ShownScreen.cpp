/*
 * Stores the screen name cut to kMaxName; comparing after the cut keeps a repeated overlong name
 * from counting as a change.
 */
#include "engine/ui/ShownScreen.hpp"

#include <algorithm>

namespace engine {

void ShownScreen::set(std::string_view name) {
    State& st = s();
    name = name.substr(0, kMaxName);
    if (name == std::string_view(st.name.data(), st.size)) return;
    std::copy(name.begin(), name.end(), st.name.begin());
    st.size = name.size();
    ++st.changes;
}

}  // namespace engine
