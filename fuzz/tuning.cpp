// The remote tuning file (update.txt).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Context.hpp"
#include "fuzz/FuzzCheck.hpp"
#include "game/data/GameData.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Context context;  // each input starts from a fresh program state
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto d = game::GameData::parse(text);
    if (!d) {
        FUZZ_CHECK(!d.error().empty());
        return 0;
    }
    // The flight uses these as they come: a NaN or infinity must never get through.
    for (float v : {d->gravity, d->bouncePower, d->fallSpeedX, d->fallSpeedY, d->obstacleSpeed,
                    d->obstacleStartTime, d->obstacleTime})
        FUZZ_CHECK(std::isfinite(v));
    return 0;
}
