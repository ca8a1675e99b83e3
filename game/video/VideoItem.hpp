#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Event.hpp"
#include "engine/core/Handle.hpp"
#include "engine/net/AddressPolicy.hpp"
#include "engine/net/HttpRequest.hpp"
#include "engine/net/PictureWorker.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Reflect.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/GUIButton.hpp"
#include "game/video/VideoData.hpp"

namespace game {

// One tile of the video carousel: the video's title and thumbnail, and a click event with its
// record. The thumbnail comes from the cache file in "/Images" of the data folder when there
// is one (no request), else from the record's address (relative to the catalogue's), and a
// fetched picture is written there unchanged (the bytes as served), never overwritten.
// Pictures decode within engine::Picture::kMaxSide; a larger, smaller or broken one leaves
// the tile without a picture. Cache file names are made from
// the cleaned id so that no id can name a file outside "/Images" and no two ids share one.
// The picture is decoded and cut to its drawn size off the main thread; the tile shows nothing
// until it is ready. Clicks pass on only once the fetch has finished, successful or not.
class VideoItem : public engine::Component {
public:
    static constexpr int imageSizeX = 767;
    static constexpr int imageSizeY = 555;
    static constexpr const char* kCacheFolder = "Images";

    engine::Ref<engine::Text> title;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::GameObject> loadingIcon;
    engine::Event<VideoData> onItemClick;

    // Sets the tile up for one video and, unless told to wait, starts its thumbnail fetch.
    // Called once.
    void init(VideoData videoData, bool fetchNow = true);
    // Starts the thumbnail's fetch if it has not started yet.
    void loadThumbnail();
    bool thumbnailStarted() const { return _started; }
    bool thumbnailPending() const { return _fetching; }
    void setActive(bool isActive) { _isActive = isActive; }
    bool isActive() const { return _isActive; }
    // The tile's record: the id cleaned, every other field as given to init.
    const VideoData& videoData() const { return _videoData; }

    // "/Images" in the data folder.
    static std::filesystem::path cacheFolder();
    // The cache file of a cleaned id: the id + ".png" when it is made only of letters, digits,
    // '-' and '_' (and is no reserved device name); otherwise those characters with '_' for
    // every other, then '.' and a hash of the whole id, + ".png".
    static std::string cacheFileName(std::string_view cleanedId);
    static std::filesystem::path cachePath(std::string_view cleanedId);

    void onEnable() override;

    static void reflect(engine::Reflect<VideoItem>& r) {
        r.field("title", &VideoItem::title).field("image", &VideoItem::image);
        r.field("loadingIcon", &VideoItem::loadingIcon);
    }

private:
    void loadImage(const VideoData& videoData);
    engine::Routine fetchImage();
    void cacheImage(const std::string& id, const engine::HttpRequest& download);
    void finishFetch();
    void showImage(std::shared_ptr<const engine::PictureSprite> picture);
    void forgetCacheFile();
    void onClick();

    engine::Ref<GUIButton> _button;
    VideoData _videoData;
    bool _isActive = false;
    // The fetch, kept across a deactivation of the carousel, which ends its routine.
    engine::CheckedAddress _imageAddress;
    bool _haveToCacheImage = false;
    bool _fetching = false;
    bool _started = false;
    bool _noThumbnail = false;           // the record names no picture
    bool _refused = false;               // its address may not be fetched
    engine::CheckedAddress _remoteAddress;
    engine::HttpRequestPtr _request;
    engine::HttpRequestPtr _download;  // fetched, its picture being decoded
    engine::PendingPicturePtr _decoding;
};

}  // namespace game
