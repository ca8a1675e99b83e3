/*
 * Takes the player from the catalogue download to a playing clip. The download routine ends in
 * setupVideos, which hands the records to the carousel; a click on a tile then goes to showVideo
 * at once or waits for an ad. Meanwhile the chosen record sits in downloadedVideoData and
 * _waitingForAd tells the ad handlers whether a clip is still owed. Both the ad network's events
 * and the in-house ad screen lead back to showVideo or out to the shop. While a clip or the
 * in-house ad is up, setActive(false) keeps the carousel and the back button out of use.
 */
#include "game/video/TobbinTVMenu.hpp"

#include "engine/core/Log.hpp"
#include "engine/net/AddressPolicy.hpp"
#include "engine/net/Http.hpp"
#include "engine/platform/Device.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/video/MoviePlayer.hpp"
#include "engine/video/ScreenOrientation.hpp"
#include "game/ads/AdManager.hpp"
#include "game/data/AdZonePacing.hpp"
#include "game/sdk/FlurryController.hpp"
#include "game/ui/UIManager.hpp"
#include "game/util/Util.hpp"
#include "game/ui/MessageBox.hpp"

namespace game {
namespace {
// Destroys the whole object that carries the component, not the component alone. A null component,
// or one without an object, is ignored.
void destroyObjectOf(engine::Component* c) {
    if (c && c->gameObject()) c->gameObject()->scene().destroy(c->gameObject());
}
}  // namespace

void TobbinTVMenu::start() {
    if (!_initialised) init();
}

// The flag is set before any work, so start() after an explicit init() adds no second overlay,
// subscription or download.
void TobbinTVMenu::init() {
    if (_initialised) return;
    _initialised = true;
    if (engine::GameObject* f = fadeBlack.get()) f->setActive(false);
    loadingOverlay = UIManager::instantiateLoadingOverlay();
    if (LoadingOverlay* l = loadingOverlay.get()) l->init(false);
    if (Util::HasInternet())
        initVideoList();
    else
        showNoConnectionOverlay();
}

// The back button is connected before the download starts, so the player can leave while the
// catalogue is still on its way.
void TobbinTVMenu::initVideoList() {
    videoDataList.clear();
    if (VideoList* list = videoList.get()) list->onClick.subscribe<&TobbinTVMenu::onVideoListClick>(this);
    if (GUIButton* back = backButton.get()) back->onClick.subscribe<&TobbinTVMenu::onBackButtonClicked>(this);
    // The id is kept so that leaving the screen can stop the routine.
    _download = startRoutine(downloadVideoList());
}

// Each message shown this way shares one OK handler, so confirming it leaves the screen.
void TobbinTVMenu::showMessage(const std::string& text) {
    okMessageOverlay = MessageBox::showOk<&TobbinTVMenu::onNoConnectionOverlayOkButtonClick>(text, this);
}

void TobbinTVMenu::showNoConnectionOverlay() {
    showMessage("NO INTERNET CONNECTION");
}

void TobbinTVMenu::onNoConnectionOverlayOkButtonClick() {
    MessageBox::close(okMessageOverlay);
    onBackButtonClicked();
}

void TobbinTVMenu::onBackButtonClicked() {
    if (LoadingOverlay* l = loadingOverlay.get()) destroyObjectOf(l);
    // A catalogue that arrives after the player left changes nothing.
    stopRoutine(_download);
    // Raised last: a handler that destroys this screen finds the overlay and the download already
    // dealt with.
    onBackButtonClick.raise();
}

engine::Routine TobbinTVMenu::downloadVideoList() {
    engine::Log::info("VIDEO2");
    const auto address =
        engine::AddressPolicy::bucketFile(VideoData::kCatalogueName, engine::HttpOptions::kTextLimit);
    const auto request = engine::Http::get(address.url, address.options);
    co_await engine::waitForRequest(request);
    if (request->failed()) {
        engine::Log::warning("LOAD FAILED");
        co_return;
    }
    // A catalogue of a few kilobytes reads in a fraction of a millisecond, in this frame as
    // scripted runs expect; a big one is read on a thread of its own so no frame waits for it.
    if (request->text().size() <= kReadInFrameBytes) {
        // The limit, 32u << 10, is 32768 bytes: a text of exactly that size is still read here,
        // one byte more goes to the thread.
        setupVideos(VideoCatalogue::read(request->text()));
        co_return;
    }
    // Assigning to a std::thread that is still joinable ends the program, so an earlier reader is
    // joined first.
    finishReading();
    // Shared between the thread and this routine: the thread captures this pointer and not the
    // screen, so the data lives on if the routine is stopped first.
    _reading = std::make_shared<Reading>();
    _reading->text = request->text();
    _reader = std::thread([reading = _reading] {
        reading->catalogue = VideoCatalogue::read(reading->text);
        // Set last: the waiting routine touches the catalogue only after it sees this flag, so it
        // never meets a half-written one.
        reading->done = true;
    });
    const std::shared_ptr<Reading> reading = _reading;
    co_await engine::waitUntil([reading] { return reading->done.load(); });
    // The flag was the thread's final step, so this join hardly waits, and it leaves _reader free
    // for another start.
    finishReading();
    setupVideos(std::move(reading->catalogue));
}

// Blocks until the reader thread ends. Callers may repeat it, since a joined or never started
// thread is not joinable; without it, destroying _reader while joinable would end the program.
void TobbinTVMenu::finishReading() {
    if (_reader.joinable()) _reader.join();
}

// No list means the text could not be read, an empty one that nothing in it can be played. The
// player sees the same message for both, only the log differs, and the loading overlay stays until
// OK leaves the screen.
void TobbinTVMenu::setupVideos(VideoCatalogue catalogue) {
    if (catalogue.withoutClip > 0)
        engine::Log::warning("Video catalogue: " + std::to_string(catalogue.withoutClip) +
                             " entries without a clip left out");
    if (catalogue.beyondCap > 0)
        engine::Log::warning("Video catalogue: " + std::to_string(catalogue.beyondCap) +
                             " entries beyond the first " + std::to_string(VideoCatalogue::kMaxVideos) + " dropped");
    auto& list = catalogue.list;
    if (!list || list->empty()) {
        engine::Log::warning(list ? "Video catalogue: no videos" : "Video catalogue unreadable: " + catalogue.error);
        showMessage("NO VIDEOS AVAILABLE");
        return;
    }
    videoDataList = std::move(*list);
    if (VideoList* carousel = videoList.get()) {
        // Must come before setItemIndex, which clamps against the item count set here.
        carousel->init(videoDataList);
        carousel->setItemIndex(0);  // the arrows as the first tile allows
    }
    if (LoadingOverlay* l = loadingOverlay.get()) destroyObjectOf(l);
}

// A click is dropped while an ad is awaited or a movie still runs, so a second tap can neither
// replace the kept record nor start another clip.
void TobbinTVMenu::onVideoListClick(VideoData videoData) {
    if (_waitingForAd || (_movie && !_movie->isDone())) return;
    if (engine::GameObject* f = fadeBlack.get()) f->setActive(true);
    if (AdZonePacing::atMoment(AdZonePacing::Zone::VideoLoad)) {
        engine::Log::info("SHOULD SHOW AD");
        // The ad's close event carries no record, so the chosen one is kept here until then.
        downloadedVideoData = std::move(videoData);
        // Set before an ad is asked for, because onAdClosed ignores a close that comes while it is
        // false.
        _waitingForAd = true;
        if (AdManager::provider()) {
            // Subscribed only while this ad is awaited: one close starts the kept clip once.
            AdManager::onRewardedAdHidden().unsubscribe<&TobbinTVMenu::onAdClosed>(this);
            AdManager::onRewardedAdHidden().subscribe<&TobbinTVMenu::onAdClosed>(this);
            AdManager::onRemoveAdsChosen().unsubscribe<&TobbinTVMenu::onAdRemoveAdsChosen>(this);
            AdManager::onRemoveAdsChosen().subscribe<&TobbinTVMenu::onAdRemoveAdsChosen>(this);
            // Called after subscribing, so that even a close reported during this call is heard.
            AdManager::showVideo(kVideoAdZone);
        } else {
            showAdMenu();  // no ad network: our own ad screen, so the clip still comes
        }
        return;
    }
    showVideo(std::move(videoData));
}

// Dropping both subscriptions first means that the same ad's close, if reported afterwards, no
// longer starts the clip.
void TobbinTVMenu::onAdRemoveAdsChosen() {
    AdManager::onRewardedAdHidden().unsubscribe<&TobbinTVMenu::onAdClosed>(this);
    AdManager::onRemoveAdsChosen().unsubscribe<&TobbinTVMenu::onAdRemoveAdsChosen>(this);
    if (!_waitingForAd) return;
    onAdMenuGoToShop();  // as the in-house ad screen's shop button does
}

void TobbinTVMenu::onAdClosed() {
    AdManager::onRewardedAdHidden().unsubscribe<&TobbinTVMenu::onAdClosed>(this);
    AdManager::onRemoveAdsChosen().unsubscribe<&TobbinTVMenu::onAdRemoveAdsChosen>(this);
    if (!_waitingForAd) return;
    // Cleared before playback, so that from here on only the movie itself holds back further
    // clicks.
    _waitingForAd = false;
    engine::Log::info("ON AD CLOSED");
    if (engine::GameObject* f = fadeBlack.get()) f->setActive(true);
    showVideo(downloadedVideoData);
}

void TobbinTVMenu::showVideo(VideoData videoData) {
    FlurryController::logEvent(std::string(FlurryController::VIDEO) + videoData.title);
    engine::Log::info("showVideo");
    if (engine::GameObject* f = fadeBlack.get()) f->setActive(true);
    engine::Log::info("fadeBlack");
    setActive(false);
    // The address may arrive wrapped in quotes: "clips/a.mp4" with its quotes becomes clips/a.mp4
    // before it is resolved.
    startRoutine(playVideo(VideoData::removeQuotes(videoData.videoURLMP4)));
}

// A carousel without tiles is left as it is. Deactivating a filled one also ends its tiles' fetch
// routines, which they take up again when enabled.
void TobbinTVMenu::setActive(bool isActive) {
    engine::Log::info("setActive");
    if (GUIButton* back = backButton.get()) back->setEnabled(isActive);
    engine::Log::info("setActive2");
    if (VideoList* carousel = videoList.get(); carousel && !carousel->videoItemList.empty())
        carousel->setActive(isActive);
    engine::Log::info("setActive3");
}

// The address is taken by value because the routine outlives its caller's string; a reference
// could dangle after the first wait.
engine::Routine TobbinTVMenu::playVideo(std::string videoURL) {
    if (engine::GameObject* f = fadeBlack.get()) f->setActive(true);
    engine::Device::setAutorotateToLandscapeLeft(true);
    engine::Device::setAutorotateToLandscapeRight(true);
    engine::ScreenOrientation::set(engine::Orientation::AutoRotation);
    // Tells onDestroy to restore portrait if the screen goes away before this routine reaches its
    // end.
    _orientationChanged = true;

    if (auto address = engine::AddressPolicy::resolveDownloaded(VideoData::catalogueUrl(), videoURL, 0)) {
        engine::MovieOptions options;
        options.background = {0, 0, 0, 0};
        options.controls = engine::MovieControlMode::Full;
        options.scaling = engine::MovieScaling::AspectFit;
        options.access = address->options;
        // Kept in the member so that onVideoListClick can see it running and onDestroy can close
        // it.
        _movie = engine::MoviePlayer::play(address->url, options);
        co_await engine::waitForMovie(_movie);
    } else {
        // A refused address only skips the movie: the steps below still run, so the screen comes
        // back as after a finished clip.
        engine::Log::error("Movie cannot be played: " + videoURL + " (" + address.error() + ")");
    }
    co_await engine::waitSeconds(0.5f);

    restoreOrientation();
    setActive(true);
    if (engine::GameObject* f = fadeBlack.get()) f->setActive(false);
}

// Clearing the flag at the end keeps onDestroy from restoring a second time.
void TobbinTVMenu::restoreOrientation() {
    engine::ScreenOrientation::set(engine::Orientation::Portrait);
    engine::Device::setAutorotateToLandscapeLeft(false);
    engine::Device::setAutorotateToLandscapeRight(false);
    _orientationChanged = false;
}

void TobbinTVMenu::showAdMenu() {
    setActive(false);
    adMenu = UIManager::instantiateAdMenu();
    AdMenu* ad = adMenu.get();
    if (!ad) {  // nothing to show: the clip comes at once
        // No close button will ever report back here, so the wait is ended by hand before the clip
        // starts.
        _waitingForAd = false;
        showVideo(downloadedVideoData);
        return;
    }
    ad->init();
    if (GUIButton* close = ad->closeButton.get())
        close->onClick.subscribe<&TobbinTVMenu::onAdMenuClose>(this);
    if (GUIButton* shop = ad->goToShopButton.get())
        shop->onClick.subscribe<&TobbinTVMenu::onAdMenuGoToShop>(this);
}

// Also works when no in-house ad screen is open: then it merely ends the wait, which
// onAdRemoveAdsChosen relies on.
void TobbinTVMenu::closeAdMenu() {
    if (AdMenu* ad = adMenu.get()) {
        if (GUIButton* close = ad->closeButton.get())
            close->onClick.unsubscribe<&TobbinTVMenu::onAdMenuClose>(this);
        if (GUIButton* shop = ad->goToShopButton.get())
            shop->onClick.unsubscribe<&TobbinTVMenu::onAdMenuGoToShop>(this);
        destroyObjectOf(ad);
    }
    _waitingForAd = false;
}

void TobbinTVMenu::onAdMenuClose() {
    closeAdMenu();
    // The screen is still inactive from showAdMenu and stays so until playVideo turns it on again.
    showVideo(downloadedVideoData);
}

void TobbinTVMenu::onAdMenuGoToShop() {
    closeAdMenu();
    // Whoever opens the shop destroys this screen; without one the screen is usable again.
    setActive(true);
    if (engine::GameObject* f = fadeBlack.get()) f->setActive(false);
    // Raised last, since its handler may destroy this screen.
    onGoToShopMenu.raise();
}

void TobbinTVMenu::onDestroy() {
    finishReading();  // bounded: the catalogue's text has a size limit
    // These events belong to AdManager and not to this screen; a subscription left behind would
    // call a destroyed object.
    AdManager::onRewardedAdHidden().unsubscribe<&TobbinTVMenu::onAdClosed>(this);
    AdManager::onRemoveAdsChosen().unsubscribe<&TobbinTVMenu::onAdRemoveAdsChosen>(this);
    if (_movie && !_movie->isDone()) _movie->close();
    // Needed when the screen is destroyed in mid-clip, before playVideo has put portrait back
    // itself.
    if (_orientationChanged) restoreOrientation();
}

TobbinTVMenu* UIManager::instantiateTobbinTVMenu() {
    return UIManager::open<TobbinTVMenu>();
}

}  // namespace game
