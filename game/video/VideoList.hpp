#pragma once
#include <cmath>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Reflect.hpp"
#include "game/ui/GUIButton.hpp"
#include "game/video/VideoData.hpp"
#include "game/video/VideoItem.hpp"

namespace game {

// The video channel's carousel: one tile per record in a row, itemSize apart; the row follows
// the pointer at half its horizontal movement, and a release after a drag of more than 25
// units, or an arrow, moves it exactly one tile at maxSpeed. A tap that was not part of a drag
// is passed on through onClick. The pointer is read directly once per frame.
class VideoList : public engine::Component {
public:
    static constexpr float itemSize = 750;
    static constexpr float maxSpeed = 1500.0f;
    static constexpr float kDragFactor = 0.5f;
    static constexpr float kDragThreshold = 25;
    // Thumbnails are fetched for the tiles this close to the one shown, this many at a time.
    static constexpr int kThumbnailReach = 2;
    static constexpr std::size_t kThumbnailFetches = 3;

    engine::Event<VideoData> onClick;
    engine::Ref<VideoItem> videoItem;                      // the first tile, and the template of the rest
    engine::Ref<engine::GameObject> listHandlerTransform;  // the row
    engine::Ref<GUIButton> leftArrowButton;
    engine::Ref<GUIButton> rightArrowButton;

    // Builds one tile per record (at least one), in order, and switches the carousel on.
    void init(const std::vector<VideoData>& videoDataList);
    // Shows or hides the carousel and switches it and every tile's clicks on or off. After init.
    void setActive(bool isActive);
    void setItemIndex(int index);
    void moveToItemIndex(int index);
    bool isInDrag() const { return std::abs(dragDistance) > kDragThreshold; }

    void start() override;
    void update() override;

    static void reflect(engine::Reflect<VideoList>& r) {
        r.field("videoItem", &VideoList::videoItem)
            .field("listHandlerTransform", &VideoList::listHandlerTransform);
        r.field("leftArrowButton", &VideoList::leftArrowButton)
            .field("rightArrowButton", &VideoList::rightArrowButton);
    }

    // State, readable for tests and the screen.
    std::vector<engine::Ref<VideoItem>> videoItemList;
    float speed = 0;
    float lastPosX = 0;
    float targetPosition = 0;
    int numItems = 0;
    float dragDistance = 0;
    bool isInMove = false;
    int currentIndex = 0;
    bool isActive() const { return _isActive; }

private:
    void showArrows(bool show);
    void loadNearbyThumbnails();
    void updateMove();
    void onItemClick(VideoData videoData);
    void onLeftArrowClick();
    void onRightArrowClick();
    int clamp(int index) const;
    float rowX() const;
    void setRowX(float x);

    bool _isActive = false;
    bool _initialised = false;
    std::vector<int> _loadingThumbnails;  // tiles whose fetch has started and not finished
};

}  // namespace game
