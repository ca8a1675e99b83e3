#pragma once

namespace services {

// Registers the local store's component types: its sheet, its runner and the shop preview.
void registerStoreComponents();

}  // namespace services
