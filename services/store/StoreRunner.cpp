/*
 * Each update drives the active store, if any: due answers first, then write errors.
 */
#include "services/store/StoreRunner.hpp"

#include "services/store/LocalStore.hpp"

namespace services {

void StoreRunner::update() {
    if (LocalStore* store = LocalStore::active()) {
        store->deliverDue();
        store->logWriteErrors();
    }
}

}  // namespace services
