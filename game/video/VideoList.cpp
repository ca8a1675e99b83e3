/*
 * Lays the video tiles out in a row and slides that row so that one tile at a time is in place.
 * Tile i sits at itemSize * i and the row at -itemSize * currentIndex, which brings the current
 * tile to the origin. After init has built the tiles, update drives the rest each frame: it tops
 * up thumbnail fetches, then either advances a running slide or follows the pointer. Arrow clicks
 * and long drags both end in moveToItemIndex, while a short drag snaps back through setItemIndex.
 */
#include "game/video/VideoList.hpp"

#include <cmath>

#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Templates.hpp"

namespace game {

// Without data by the first frame the template tile is hidden; init turns it on again.
void VideoList::start() {
    if (_initialised) return;  // set up in the same frame it was built: the template tile is tile 0
    if (VideoItem* item = videoItem.get()) item->gameObject()->setActive(false);
}

// Turns the template into tile 0 and copies it for the other records. An empty list or a missing
// template leaves the carousel without tiles.
void VideoList::init(const std::vector<VideoData>& videoDataList) {
    _initialised = true;
    videoItemList.clear();
    VideoItem* first = videoItem.get();
    if (!first || videoDataList.empty()) return;
    engine::GameObject* templateObject = first->gameObject();
    templateObject->setActive(true);
    // The false holds the thumbnail back: loadNearbyThumbnails decides when each tile fetches.
    first->init(videoDataList[0], false);
    videoItemList.emplace_back(first);
    first->onItemClick.subscribe<&VideoList::onItemClick>(this);
    // One description of the tile for all its copies.
    const engine::Json tile = engine::Templates::serialize(*templateObject);
    const std::string where = "copy of " + templateObject->path();
    for (std::size_t i = 1; i < videoDataList.size(); ++i) {
        engine::GameObject* copy = engine::Templates::instantiateData(templateObject->scene(), tile,
                                                                      templateObject->parent(), where);
        if (!copy) continue;
        copy->setLocalScale(templateObject->localScale());
        copy->setLocalPosition({itemSize * static_cast<float>(i), 0, 0});
        VideoItem* item = copy->getComponent<VideoItem>();
        item->init(videoDataList[i], false);
        videoItemList.emplace_back(item);
        item->onItemClick.subscribe<&VideoList::onItemClick>(this);
    }
    if (GUIButton* left = leftArrowButton.get()) left->onClick.subscribe<&VideoList::onLeftArrowClick>(this);
    if (GUIButton* right = rightArrowButton.get())
        right->onClick.subscribe<&VideoList::onRightArrowClick>(this);
    _isActive = true;
    numItems = static_cast<int>(videoDataList.size());
    _loadingThumbnails.clear();
    _loadingThumbnails.reserve(kThumbnailFetches);
    loadNearbyThumbnails();
}

// Starts fetches outward from the current tile: at index 3 it tries 3, 4, 2, 5, 1 and so on, up to
// kThumbnailReach away. Distance 0 names the same tile twice, and the second try is skipped as
// already started.
void VideoList::loadNearbyThumbnails() {
    // Finished fetches give up their slots before new ones are started.
    std::erase_if(_loadingThumbnails, [&](int i) {
        VideoItem* item = videoItemList[static_cast<std::size_t>(i)].get();
        return !item || !item->thumbnailPending();
    });
    for (int d = 0; d <= kThumbnailReach; ++d) {
        for (const int i : {currentIndex + d, currentIndex - d}) {
            // Checked before each start, so no more than kThumbnailFetches run together; the rest
            // wait for a later frame.
            if (_loadingThumbnails.size() >= kThumbnailFetches) return;
            if (i < 0 || i >= static_cast<int>(videoItemList.size())) continue;
            VideoItem* item = videoItemList[static_cast<std::size_t>(i)].get();
            if (!item || item->thumbnailStarted()) continue;
            item->loadThumbnail();
            // A tile whose record names no picture is done at once and takes no slot.
            if (item->thumbnailPending()) _loadingThumbnails.push_back(i);
        }
    }
}

void VideoList::setActive(bool isActive) {
    gameObject()->setActive(isActive);
    _isActive = isActive;
    for (const auto& item : videoItemList)
        if (VideoItem* i = item.get()) i->setActive(isActive);
}

// Needs at least one item. With 5 items, -1 gives 0 and 7 gives 4.
int VideoList::clamp(int index) const {
    if (index < 0) return 0;
    if (index > numItems - 1) return numItems - 1;
    return index;
}

float VideoList::rowX() const {
    const engine::GameObject* row = listHandlerTransform.get();
    return row ? row->localPosition().x : 0;
}

void VideoList::setRowX(float x) {
    if (engine::GameObject* row = listHandlerTransform.get()) {
        engine::Vec3 p = row->localPosition();
        p.x = x;
        row->setLocalPosition(p);
    }
}

// An arrow with nowhere to go stays hidden: of 5 tiles, the first shows only the right arrow and
// the last only the left.
void VideoList::showArrows(bool show) {
    if (GUIButton* left = leftArrowButton.get()) left->gameObject()->setActive(show && currentIndex > 0);
    if (GUIButton* right = rightArrowButton.get())
        right->gameObject()->setActive(show && currentIndex < numItems - 1);
}

// Jumps without a slide; after a short drag it puts the row back in place.
void VideoList::setItemIndex(int index) {
    showArrows(true);
    index = clamp(index);
    setRowX(-itemSize * static_cast<float>(index));
    currentIndex = index;
}

void VideoList::moveToItemIndex(int index) {
    showArrows(false);
    isInMove = true;
    index = clamp(index);
    targetPosition = -itemSize * static_cast<float>(index);
    // The sign follows the way to go: from tile 1 to tile 2 the target lies itemSize lower, so the
    // speed is negative and the row slides left.
    speed = targetPosition - rowX() >= 0 ? maxSpeed : -maxSpeed;
    // Changed before the row arrives, so thumbnails near the new tile start loading during the
    // slide.
    currentIndex = index;
}

void VideoList::onLeftArrowClick() {
    moveToItemIndex(currentIndex - 1);
}

void VideoList::onRightArrowClick() {
    moveToItemIndex(currentIndex + 1);
}

void VideoList::update() {
    if (_initialised && !videoItemList.empty()) loadNearbyThumbnails();
    if (!_isActive) return;
    // The pointer is ignored until the slide has landed.
    if (isInMove) {
        updateMove();
        return;
    }
    const float x = engine::Input::pointerPosition().x;
    if (engine::Input::pointerDown()) {
        // Reset on press and not on release, because onItemClick still reads it after the pointer
        // goes up.
        dragDistance = 0;
        lastPosX = x;
    } else if (engine::Input::pointerHeld()) {
        const float delta = (x - lastPosX) * kDragFactor;
        setRowX(rowX() + delta);
        // A signed sum: steps of +40 and -40 cancel to 0, so a drag taken back counts as a tap
        // again.
        dragDistance += delta;
        lastPosX = x;
        showArrows(std::abs(dragDistance) <= kDragThreshold);
    } else if (engine::Input::pointerUp()) {
        if (std::abs(dragDistance) > kDragThreshold) {
            // The last step's direction, not the whole drag's: one tile from where it was.
            const int direction = x - lastPosX >= 0 ? 1 : -1;
            // From index 3, direction 1 leads to tile 2 and -1 to tile 4; at either end the clamp
            // keeps the current tile and the row slides back.
            moveToItemIndex(currentIndex - direction);
        } else {
            setItemIndex(currentIndex);
        }
    }
}

// Moves by speed times frame time while more than one step remains. With 30 left and a step of 50
// it lands on the target instead of passing it by 20.
void VideoList::updateMove() {
    const float step = speed * engine::Time::deltaTime();
    if (std::abs(targetPosition - rowX()) > std::abs(step)) {
        setRowX(rowX() + step);
        return;
    }
    // Set to the exact target, so rounding does not build up over many slides.
    setRowX(targetPosition);
    speed = 0;
    isInMove = false;
    showArrows(true);
}

void VideoList::onItemClick(VideoData videoData) {
    if (std::abs(dragDistance) > kDragThreshold) return;  // the tap ended a drag
    onClick.raise(videoData);
}

}  // namespace game
