/*
 * Tests how addresses are resolved, which of them may be fetched, and how a picture's size is read
 * from its first bytes, all without sending a request. The plain tests call the address and
 * picture functions directly on fixed input. The tests on the shared fixture load the project's
 * settings first and then override the bucket address, because the policy's answer depends on
 * those settings. Addresses the policy accepts are also put to the HTTP client's scheme check, so
 * the two cannot drift apart unnoticed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/net/AddressPolicy.hpp"
#include "engine/net/Http.hpp"
#include "engine/net/PictureDecoder.hpp"
#include "engine/net/Url.hpp"
#include "engine/storage/Settings.hpp"

namespace {
namespace fs = std::filesystem;
using engine::Url;

TEST(UrlResolution, FollowsTheReferenceResolutionRules) {
    // The query matters: a relative path drops both `VideoList.json` and `?x=1`, `?y=2` replaces
    // only the query, and an empty reference keeps both.
    const char* base = "https://bucket.example/videos/list/VideoList.json?x=1";
    struct Case {
        const char* reference;
        const char* expected;
    };
    // The base folder is two levels deep, so the four `..` of `../../../../a.mp4` stop at the root
    // and give `/a.mp4`. Scheme and host are lowercased, the path is not.
    const Case cases[] = {
        {"thumb.png", "https://bucket.example/videos/list/thumb.png"},
        {"./thumb.png", "https://bucket.example/videos/list/thumb.png"},
        {"../clips/a.mp4", "https://bucket.example/videos/clips/a.mp4"},
        {"../../../../a.mp4", "https://bucket.example/a.mp4"},
        {"/root.png", "https://bucket.example/root.png"},
        {"//cdn.example/x.png", "https://cdn.example/x.png"},
        {"?y=2", "https://bucket.example/videos/list/VideoList.json?y=2"},
        {"", "https://bucket.example/videos/list/VideoList.json?x=1"},
        {"HTTPS://Other.Example:8443/a/./b/../c", "https://other.example:8443/a/c"},
        {"file:///etc/passwd", "file:///etc/passwd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Url::resolve(base, c.reference).value_or("<none>"), c.expected) << c.reference;
    // Failures, in order: a base without a scheme, a port above 65535, and a raw space, which is
    // refused rather than encoded.
    EXPECT_FALSE(Url::resolve("relative/base", "x"));
    EXPECT_FALSE(Url::resolve(base, "https://host:99999/"));
    EXPECT_FALSE(Url::resolve(base, "with space.png"));
}

TEST(UrlResolution, FilePathsRoundTripThroughFileAddresses) {
    const fs::path p = "/tmp/a folder/b%c/ünï.png";
    const std::string url = Url::fromPath(p);
    // Only the start is compared, up to the last folder: the space becomes `%20` and the percent
    // sign `%25`. The non-ASCII file name is covered by the round trip below.
    EXPECT_EQ(url.rfind("file:///tmp/a%20folder/b%25c/", 0), 0u) << url;
    EXPECT_EQ(Url::toPath(url), p);
    // No local path comes from another scheme, from a file address naming another host, or from an
    // encoded zero byte.
    EXPECT_FALSE(Url::toPath("https://host/x"));
    EXPECT_FALSE(Url::toPath("file://otherhost/x"));
    EXPECT_FALSE(Url::toPath("file:///a%00b"));
}

class AddressRules : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed load is fatal here, so the test body does not run on missing settings.
        const auto settings =
            engine::Settings::load(fs::path(FW_SOURCE_DIR) / "config/settings.json", std::nullopt);
        ASSERT_TRUE(settings) << settings.error();
    }
    bool allowed(const char* bucket, bool allowHttp, const char* document, const char* reference) {
        engine::Settings::set("bucketUrl", bucket);
        engine::Settings::set("allowHttp", allowHttp);
        auto a = engine::AddressPolicy::resolveDownloaded(document, reference, 100);
        // Whatever passes here must also pass the client's own scheme check.
        if (a) {
            EXPECT_TRUE(engine::Http::schemeAllowed(a->url, a->options)) << a->url;
        }
        return a.ok();
    }
};

TEST_F(AddressRules, DownloadedAddressesMustBeHttpsOrOnTheBucketsOwnSchemeAndHost) {
    struct Case {
        const char* bucket;
        bool allowHttp;
        const char* reference;
        bool allowed;
    };
    // Plain http needs both `allowHttp` and the bucket's own http host, where port 8081 does not
    // match 8080. With a folder as bucket, files must stay inside it: `../secret.txt` would become
    // `/srv/secret.txt` and is refused.
    const Case cases[] = {
        {"https://b.example/", false, "thumb.png", true},
        {"https://b.example/", false, "https://elsewhere.example/x.png", true},
        {"https://b.example/", false, "http://b.example/x.png", false},
        {"https://b.example/", true, "http://elsewhere.example/x.png", false},
        {"https://b.example/", false, "file:///etc/passwd", false},
        {"https://b.example/", false, "ftp://b.example/x", false},
        {"http://localhost:8080/", false, "thumb.png", false},
        {"http://localhost:8080/", true, "thumb.png", true},
        {"http://localhost:8080/", true, "http://localhost:8081/x.png", false},
        {"http://localhost:8080/", true, "https://cdn.example/x.png", true},
        {"/srv/bucket/", false, "thumb.png", true},
        {"/srv/bucket/", false, "clips/a.mp4", true},
        {"/srv/bucket/", false, "../secret.txt", false},
        {"/srv/bucket/", false, "file:///etc/passwd", false},
        {"/srv/bucket/", false, "file:///srv/bucket/thumb.png", true},
        {"/srv/bucket/", false, "https://cdn.example/x.png", true},
    };
    for (const Case& c : cases) {
        // Set before `bucketUrl()` is read, because the list's address is derived from it;
        // `allowed()` sets the same value again.
        engine::Settings::set("bucketUrl", c.bucket);
        const std::string listUrl = engine::AddressPolicy::bucketUrl() + "VideoList.json";
        EXPECT_EQ(allowed(c.bucket, c.allowHttp, listUrl.c_str(), c.reference), c.allowed)
            << c.bucket << " + " << c.reference << (c.allowHttp ? " (allowHttp)" : "");
    }
}

TEST_F(AddressRules, TheShippedBucketIsAFolderOfTheDataRootAsAFileAddress) {
    const std::string bucket = engine::AddressPolicy::bucketUrl();
    EXPECT_EQ(bucket.rfind("file:///", 0), 0u) << bucket;
    EXPECT_EQ(bucket.back(), '/');
    // Fatal on failure, because the next line dereferences the result.
    ASSERT_TRUE(Url::toPath(bucket));
    EXPECT_TRUE(fs::exists(*Url::toPath(bucket) / "update.txt")) << bucket;
    const auto file = engine::AddressPolicy::bucketFile("update.txt", 10);
    EXPECT_TRUE(file.options.allowFile);
    // The missing final slash is added, and permission to read files goes away once the bucket is
    // remote.
    engine::Settings::set("bucketUrl", "https://b.example/bucket");
    EXPECT_EQ(engine::AddressPolicy::bucketUrl(), "https://b.example/bucket/");
    EXPECT_FALSE(engine::AddressPolicy::bucketFile("update.txt", 10).options.allowFile);
}

TEST(PictureHeader, ReadsTheSizeOfPngAndJpegWithoutDecoding) {
    // No pixel data follows the header fields, so a size can only come from the header.
    const std::vector<uint8_t> png{0x89, 'P', 'N',  'G',  0x0D, 0x0A, 0x1A, 0x0A, 0,    0,
                                   0,    13,  'I',  'H',  'D',  'R',  0,    0,    0x01, 0x00,
                                   0,    0,   0x00, 0x80, 8,    6,    0,    0,    0};
    const auto p = engine::PictureDecoder::headerSize(png);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->width, 256);
    EXPECT_EQ(p->height, 128);
    // SOI, an APP0 segment to skip, then a baseline frame header of 640x360.
    const std::vector<uint8_t> jpeg{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x4A, 0x46, 0xFF, 0xC0, 0x00,
                                    0x11, 0x08, 0x01, 0x68, 0x02, 0x80, 0x03, 0x01, 0x22, 0x00};
    const auto j = engine::PictureDecoder::headerSize(jpeg);
    ASSERT_TRUE(j);
    EXPECT_EQ(j->width, 640);
    EXPECT_EQ(j->height, 360);
    // No size comes from empty input, a PNG cut off before its height, a JPEG whose scan starts
    // without a frame header, or another format.
    for (const auto& broken :
         {std::vector<uint8_t>{}, std::vector<uint8_t>(png.begin(), png.begin() + 20),
          std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xDA}, std::vector<uint8_t>{'G', 'I', 'F', '8'}})
        EXPECT_FALSE(engine::PictureDecoder::headerSize(broken));
    std::vector<uint8_t> wide = png;
    // The two low bytes of the width become 0x1001, which is 4097, one above the limit.
    wide[18] = 0x10;  // 4096 wide is allowed, 4097 is not
    wide[19] = 0x01;
    EXPECT_NE(engine::PictureDecoder::decodeChecked(wide).error().find("larger than 4096x4096"),
              std::string::npos);
}

}  // namespace
