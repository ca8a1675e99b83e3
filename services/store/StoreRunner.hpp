#pragma once
#include "engine/scene/Component.hpp"

namespace services {

// The local store's per-frame step: gives the answers that are due and logs failed background
// writes. The store creates it on an object of its own.
class StoreRunner : public engine::Component {
public:
    void update() override;
};

}  // namespace services
