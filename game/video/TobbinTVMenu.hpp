#pragma once
#include <atomic>
#include <memory>
#include <string_view>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Handle.hpp"
#include "engine/net/HttpRequest.hpp"
#include "engine/video/Movie.hpp"
#include "game/ui/AdMenu.hpp"
#include "game/ui/GUIButton.hpp"
#include "game/ui/LoadingOverlay.hpp"
#include "game/ui/OKMessageOverlay.hpp"
#include "game/ui/UIMenu.hpp"
#include "game/video/VideoData.hpp"
#include "game/video/VideoList.hpp"

namespace game {

// The video channel screen. init() shows "LOADING"; offline it puts "NO INTERNET CONNECTION"
// over it, whose OK leaves; online it downloads the bucket's "VideoList.json" and fills the
// carousel ("NO VIDEOS AVAILABLE", whose OK leaves, for an empty or unreadable one). A chosen
// video applies the video-load ad zone: when an ad comes due the facade is asked for one and
// the clip starts once its close is reported (AdManager.onRewardedAdHidden); otherwise it
// plays at once, full screen, with landscape allowed only for the movie, then the screen comes
// back. Events for the owner:
//   onBackButtonClick - the player leaves: the back button, or OK on either message box;
//   onGoToShopMenu    - the player asked for the shop on the in-house ad screen, which stands
//                       in when an ad comes due and no ad adapter is installed.
// A screen nobody has initialised by its first frame (a --scene run) initialises itself.
class TobbinTVMenu : public UIMenu {
public:
    static constexpr std::string_view kTemplate = "Prefabs/UI/TobbinTVMenu";
    // The ad zone whose video ad pays for a chosen clip.
    static constexpr const char* kVideoAdZone = "videoload_video";

    engine::Event<> onGoToShopMenu;
    engine::Event<> onBackButtonClick;
    engine::Ref<engine::GameObject> fadeBlack;
    engine::Ref<VideoList> videoList;
    engine::Ref<GUIButton> backButton;

    engine::Ref<OKMessageOverlay> okMessageOverlay;
    engine::Ref<LoadingOverlay> loadingOverlay;
    std::vector<VideoData> videoDataList;
    VideoData downloadedVideoData;
    engine::Ref<AdMenu> adMenu;

    void init();
    // The movie of the clip being played, if any.
    const engine::MoviePtr& movie() const { return _movie; }

    void start() override;
    // Back leaves as the back button does.
    void onBackKey() override { press(backButton.get()); }
    void onDestroy() override;
    ~TobbinTVMenu() override { finishReading(); }

    static void reflect(engine::Reflect<TobbinTVMenu>& r) {
        r.field("fadeBlack", &TobbinTVMenu::fadeBlack).field("videoList", &TobbinTVMenu::videoList);
        r.field("backButton", &TobbinTVMenu::backButton);
    }

private:
    void initVideoList();
    void showNoConnectionOverlay();
    void onNoConnectionOverlayOkButtonClick();
    void showMessage(const std::string& text);
    void onBackButtonClicked();
    void setActive(bool isActive);
    engine::Routine downloadVideoList();
    void setupVideos(VideoCatalogue catalogue);
    void finishReading();
    void onVideoListClick(VideoData videoData);
    void onAdClosed();
    void onAdRemoveAdsChosen();
    void showVideo(VideoData videoData);
    engine::Routine playVideo(std::string videoURL);
    void restoreOrientation();
    void showAdMenu();
    void onAdMenuClose();
    void onAdMenuGoToShop();
    void closeAdMenu();

    bool _initialised = false;
    bool _waitingForAd = false;
    bool _orientationChanged = false;
    engine::RoutineId _download = 0;
    // A catalogue bigger than this is read on a thread of its own: it must not hold a frame.
    static constexpr std::size_t kReadInFrameBytes = 32u << 10;
    struct Reading {
        std::string text;
        VideoCatalogue catalogue;
        std::atomic<bool> done{false};
    };
    std::shared_ptr<Reading> _reading;
    std::thread _reader;
    engine::MoviePtr _movie;
};

}  // namespace game
