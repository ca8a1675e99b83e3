// The save-file reader: length prefix, then the JSON record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Context.hpp"
#include "fuzz/FuzzCheck.hpp"
#include "game/data/GameSave.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Context context;  // each input starts from a fresh program state
    using game::GameSave;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto save = GameSave::decodeFile(bytes)) {
        // Whatever loads must survive the next save and load unchanged.
        const auto again = GameSave::decodeFile(GameSave::encodeFile(*save));
        FUZZ_CHECK(again && *again == *save);
    } else {
        FUZZ_CHECK(!save.error().empty());
    }
    // The same bytes as bare record text, as an older file without the prefix would be read.
    if (auto save = GameSave::parseJSonToGameSave(bytes)) {
        const auto again = GameSave::parseJSonToGameSave(GameSave::parseGameSaveToJSon(*save));
        FUZZ_CHECK(again && *again == *save);
    } else {
        FUZZ_CHECK(!save.error().empty());
    }
    return 0;
}
