/*
 * Binds each store component class to a string name in the registry; data that names a component
 * type must use exactly these strings.
 */
#include "services/store/StoreComponents.hpp"

#include "engine/scene/ComponentRegistry.hpp"
#include "services/store/ShopPreview.hpp"
#include "services/store/StoreRunner.hpp"
#include "services/store/StoreSheet.hpp"

namespace services {

void registerStoreComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::add<StoreSheet>("StoreSheet");
    ComponentRegistry::add<StoreRunner>("StoreRunner");
    ComponentRegistry::add<ShopPreview>("ShopPreview");
}

}  // namespace services
