// A thumbnail cut at any byte, as a connection without a length delivers it, is never taken
// for a picture: only the whole file decodes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/net/PictureDecoder.hpp"
#include "platform/net/SdlPictureDecoder.hpp"
#include "reliability/RunChecks.hpp"

namespace {
namespace fs = std::filesystem;

TEST(CutPicture, EveryPrefixOfAPictureIsRefusedAndOnlyTheWholeOneDecodes) {
    // decodeChecked is static, so the decoder it uses has to be installed before the first call.
    engine::PictureDecoder::install(std::make_unique<platform::SdlPictureDecoder>());
    const fs::path source(FW_SOURCE_DIR);
    for (const fs::path& file :
         {source / "bucket/thumbnails/flight.jpg", source / "assets/Icons/icon_256.png"}) {
        SCOPED_TRACE(file.string());
        const std::string text = test::readText(file);
        // A nearly empty text would leave the loop below with almost no prefixes to try.
        ASSERT_GT(text.size(), 100u);
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
        long accepted = 0;
        // n starts at 0 and stops one short of the size, so empty input is tried too and the whole
        // file is kept for the last check.
        for (std::size_t n = 0; n < text.size(); ++n) {
            const auto r = engine::PictureDecoder::decodeChecked({bytes, n});
            if (r) {
                ++accepted;
                // Only the first three accepted prefixes are reported one by one; the count goes
                // on.
                if (accepted <= 3)
                    ADD_FAILURE() << "a picture from the first " << n << " of " << text.size() << " bytes";
            }
        }
        EXPECT_EQ(accepted, 0);
        // Without this, a decoder that refuses everything would pass.
        const auto whole = engine::PictureDecoder::decodeChecked({bytes, text.size()});
        EXPECT_TRUE(whole.ok()) << whole.error();
    }
}

}  // namespace
