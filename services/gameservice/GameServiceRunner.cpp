/*
 * Each frame, has the active service, if any, deliver due completions and then log write errors.
 */
#include "services/gameservice/GameServiceRunner.hpp"

#include "services/gameservice/LocalGameService.hpp"

namespace services {

void GameServiceRunner::update() {
    if (LocalGameService* service = LocalGameService::active()) {
        service->deliverDue();
        service->logWriteErrors();
    }
}

}  // namespace services
