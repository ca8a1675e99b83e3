#pragma once
#include "engine/scene/Component.hpp"

namespace services {

// The local game service's per-frame step: calls the completions queued before this frame
// and logs failed background writes. The service creates it on an object of its own.
class GameServiceRunner : public engine::Component {
public:
    void update() override;
};

}  // namespace services
