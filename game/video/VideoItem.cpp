#include "game/video/VideoItem.hpp"

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>

#include "engine/core/Log.hpp"
#include "engine/net/Http.hpp"
#include "engine/net/PictureWorker.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/storage/Storage.hpp"

namespace game {
namespace {
constexpr std::size_t kMaxNameLength = 96;

bool allowedInName(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x80 && std::isalnum(u)) || c == '-' || c == '_';
}

// Names a desktop file system keeps for devices, whatever the extension.
bool reservedName(std::string_view name) {
    std::string upper;
    for (char c : name)
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static constexpr std::array kReserved = {"CON", "PRN", "AUX", "NUL"};
    for (const char* r : kReserved)
        if (upper == r) return true;
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
           std::isdigit(static_cast<unsigned char>(upper[3]));
}

uint64_t fnv1a(std::string_view text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}
}  // namespace

std::filesystem::path VideoItem::cacheFolder() {
    return std::filesystem::absolute(engine::Storage::dataDir() / kCacheFolder);
}

std::string VideoItem::cacheFileName(std::string_view cleanedId) {
    std::string name;
    for (char c : cleanedId.substr(0, kMaxNameLength))
        name += allowedInName(c) ? c : '_';
    if (name.empty() || reservedName(name)) name.insert(name.begin(), '_');
    if (name != cleanedId) {
        // '.' never occurs in a name kept as it is, so a changed name meets no kept one.
        char hash[20];
        std::snprintf(hash, sizeof hash, ".%016llx", static_cast<unsigned long long>(fnv1a(cleanedId)));
        name += hash;
    }
    return name + ".png";
}

std::filesystem::path VideoItem::cachePath(std::string_view cleanedId) {
    return cacheFolder() / cacheFileName(cleanedId);
}

void VideoItem::init(VideoData videoData, bool fetchNow) {
    _button = gameObject()->getComponent<GUIButton>();
    if (GUIButton* b = _button.get()) b->onClick.subscribe<&VideoItem::onClick>(this);
    videoData.id = VideoData::removeQuotes(videoData.id);
    _videoData = std::move(videoData);
    if (engine::Text* t = title.get()) t->setText(VideoData::removeQuotes(_videoData.title));
    // The address is checked now, the picture fetched when the carousel asks for it.
    const std::string address = VideoData::removeQuotes(_videoData.thumbnailURL);
    if (address.empty()) {
        // An empty address would resolve to the catalogue itself: no picture, no request.
        _noThumbnail = true;
    } else {
        if (auto checked = engine::AddressPolicy::resolveDownloaded(VideoData::catalogueUrl(), address,
                                                                    engine::HttpOptions::kPictureLimit)) {
            _remoteAddress = std::move(*checked);
        } else {
            engine::Log::warning("Thumbnail refused: " + checked.error());
            _refused = true;
        }
    }
    if (fetchNow) loadThumbnail();
}

void VideoItem::loadThumbnail() {
    if (_started) return;
    _started = true;
    loadImage(_videoData);
}

void VideoItem::loadImage(const VideoData& videoData) {
    if (_noThumbnail) {
        _isActive = true;
        showImage(nullptr);
        return;
    }
    const auto file = cachePath(videoData.id);
    if (engine::Storage::exists(file)) {
        engine::Log::info("Thumbnail from the cache: " + file.string());
        _imageAddress = engine::AddressPolicy::localFile(file, engine::HttpOptions::kPictureLimit);
        _haveToCacheImage = false;
    } else {
        if (_refused) {
            // Http refuses the empty address at once: the tile goes on as after a failed fetch.
            _imageAddress = {};
        } else {
            _imageAddress = _remoteAddress;
            engine::Log::info("Thumbnail download: " + _imageAddress.url);
        }
        _haveToCacheImage = true;
    }
    _fetching = true;
    startRoutine(fetchImage());
}

void VideoItem::onEnable() {
    // Hiding the carousel ends this routine; the request itself went on.
    if (_fetching) startRoutine(fetchImage());
}

engine::Routine VideoItem::fetchImage() {
    if (engine::GameObject* icon = loadingIcon.get()) icon->setActive(true);
    if (!_decoding) {
        if (!_request) _request = engine::Http::get(_imageAddress.url, _imageAddress.options);
        co_await engine::waitForRequest(_request);
        _download = std::move(_request);
        _request.reset();
        if (_download->failed()) {
            const engine::HttpRequestPtr download = std::move(_download);
            _download.reset();
            finishFetch();
            engine::Log::warning("Thumbnail not loaded: " + download->error());
            if (!_haveToCacheImage) forgetCacheFile();
            showImage(nullptr);
            co_return;
        }
        // Decoded and cut to the drawn size off the main thread: a frame never waits for it.
        const auto bytes = _download->bytes();
        _decoding =
            engine::PictureWorker::decode({bytes.begin(), bytes.end()}, {0, 0, imageSizeX, imageSizeY});
    }
    co_await engine::waitForPicture(_decoding);
    const engine::PendingPicturePtr decoded = std::move(_decoding);
    const engine::HttpRequestPtr download = std::move(_download);
    _decoding.reset();
    _download.reset();
    finishFetch();
    const auto& whole = decoded->whole();
    if (!whole) engine::Log::warning("Thumbnail not shown: " + whole.error());
    // A cache file that is no usable picture would be used unchanged at every visit: it goes,
    // and the next visit fetches the picture anew.
    const bool usable = whole && whole->width >= imageSizeX && whole->height >= imageSizeY;
    if (!_haveToCacheImage && !usable) forgetCacheFile();
    // Only a picture goes into the cache: a cache file is never replaced, so a broken or
    // oversized answer kept there would stay broken for good.
    if (_haveToCacheImage && whole) cacheImage(_videoData.id, *download);
    if (whole && !usable) engine::Log::warning("Thumbnail not shown: smaller than 767x555");
    showImage(usable ? decoded->takeSprite() : nullptr);
}

void VideoItem::finishFetch() {
    _fetching = false;
    if (engine::GameObject* icon = loadingIcon.get()) icon->setActive(false);
    _isActive = true;
}

void VideoItem::cacheImage(const std::string& id, const engine::HttpRequest& download) {
    const auto file = cachePath(id);
    if (engine::Storage::exists(file)) return;
    if (!engine::Storage::ensureDir(cacheFolder())) {
        engine::Log::error("Thumbnail not cached: cannot make " + cacheFolder().string());
        return;
    }
    const auto bytes = download.bytes();
    if (auto written = engine::Storage::writeFileAtomic(
            file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        !written)
        engine::Log::error("Thumbnail not cached: " + written.error());
}

void VideoItem::forgetCacheFile() {
    const auto file = cachePath(_videoData.id);
    std::error_code ec;
    if (std::filesystem::remove(file, ec))
        engine::Log::warning("Thumbnail cache file removed, it will be fetched again: " + file.string());
}

void VideoItem::showImage(std::shared_ptr<const engine::PictureSprite> picture) {
    engine::Image* img = image.get();
    if (!img) return;
    img->setSprite("");
    if (!picture) return;
    // This download's own pixels, whatever became of the cache file.
    const engine::Picture& p = picture->picture;
    img->setPicture(std::move(picture), {0, 0, p.width, p.height});
}

void VideoItem::onClick() {
    if (!_isActive) return;
    onItemClick.raise(_videoData);
}

}  // namespace game
