/*
 * Sets up the world that shop tests run in and gives them a player's hands and eyes. Recording
 * providers stand behind the ads and analytics facades and write into members of the fixture,
 * while helpers tap, step frames, and look up overlays, log lines and the saved record. Facades,
 * settings, screen size and save data are shared program state, so SetUp builds them in a fixed
 * order and TearDown takes them down again. A test that needs a store installs it itself.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameMain.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/View.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/storage/Settings.hpp"
#include "engine/storage/Storage.hpp"
#include "game/ads/AdManager.hpp"
#include "game/data/GameSave.hpp"
#include "game/data/GameSaveManager.hpp"
#include "game/sdk/FlurryController.hpp"
#include "game/shop/ShopMenu.hpp"
#include "game/shop/StoreManager.hpp"
#include "game/ui/ScreenDimension.hpp"
#include "game/ui/UIManager.hpp"
#include "services/store/LocalStore.hpp"
#include "services/store/StoreSheet.hpp"
#include "support/Harness.hpp"
#include "support/Process.hpp"
#include "support/Connectivity.hpp"

namespace test {

// Writes into a vector owned by the fixture, because the facade owns the provider. The vector must
// outlive it, which TearDown ensures by uninstalling the services while the fixture still exists.
class RecordingAnalytics : public game::AnalyticsProvider {
public:
    explicit RecordingAnalytics(std::vector<std::string>& events) : _events(events) {}
    void start(const std::string&) override {}
    // Copies the text, since the view need not stay valid after the call.
    void logEvent(std::string_view event) override { _events.emplace_back(event); }

private:
    std::vector<std::string>& _events;
};

// Kept apart from RecordingAds so that a test can read the counts without a pointer to the
// provider.
struct AdCounts {
    int banners = 0;
    int bannerClears = 0;
};

// Counts banner calls that get through the facade to the provider; the full-screen kinds are
// accepted and ignored.
class RecordingAds : public game::AdProvider {
public:
    explicit RecordingAds(AdCounts& counts) : _counts(counts) {}
    void showInterstitial(const std::string&) override {}
    void showVideo(const std::string&) override {}
    void showRewarded(const std::string&) override {}
    void showBanner(const std::string&, const std::string&) override { ++_counts.banners; }
    void clearBanner() override { ++_counts.bannerClears; }

private:
    AdCounts& _counts;
};

// Counts every store event the facade raises.
struct StoreEventSpy {
    // The events are static and hold this object's address, so each subscription here needs its
    // match in the destructor. A spy left subscribed would be called after its test has ended.
    StoreEventSpy() {
        game::StoreManager::onPurchaseSucceeded().subscribe<&StoreEventSpy::succeeded>(this);
        game::StoreManager::onPurchaseFailed().subscribe<&StoreEventSpy::failed>(this);
        game::StoreManager::onPurchaseCancelled().subscribe<&StoreEventSpy::cancelled>(this);
        game::StoreManager::onRestoreTransactionsFinished().subscribe<&StoreEventSpy::restored>(this);
        game::StoreManager::onRestoreTransactionsFailed().subscribe<&StoreEventSpy::restoreFailed>(this);
    }
    ~StoreEventSpy() {
        game::StoreManager::onPurchaseSucceeded().unsubscribe<&StoreEventSpy::succeeded>(this);
        game::StoreManager::onPurchaseFailed().unsubscribe<&StoreEventSpy::failed>(this);
        game::StoreManager::onPurchaseCancelled().unsubscribe<&StoreEventSpy::cancelled>(this);
        game::StoreManager::onRestoreTransactionsFinished().unsubscribe<&StoreEventSpy::restored>(this);
        game::StoreManager::onRestoreTransactionsFailed().unsubscribe<&StoreEventSpy::restoreFailed>(this);
    }
    void succeeded() { ++successes; }
    void failed(const std::string& e) { failures.push_back(e); }
    void cancelled(const std::string& e) { cancels.push_back(e); }
    void restored(const std::vector<std::string>& ids) { restores.push_back(ids); }
    void restoreFailed() { ++restoreFailures; }
    // Sums all five kinds of answer: one success and two failures give 3. Zero means that the
    // store has reported nothing at all.
    int answers() const {
        return successes + static_cast<int>(failures.size() + cancels.size() + restores.size()) +
               restoreFailures;
    }

    int successes = 0;
    std::vector<std::string> failures;
    std::vector<std::string> cancels;
    std::vector<std::vector<std::string>> restores;
    int restoreFailures = 0;
};

// A subscriber for events without arguments. It does not unsubscribe itself, so the event must not
// be raised once the counter is gone.
struct Counter {
    int n = 0;
    void hit() { ++n; }
};

// The shipped settings with a connection, a fresh data folder with a new save record, the ads
// and analytics facades recording, no store installed, a log capture and a reference screen.
class ShopTest : public ::testing::Test {
protected:
    // Hosts for watchConnectivity. localhost is the machine itself, and names under .invalid are
    // reserved so that they do not resolve; neither needs an outside network.
    static constexpr const char* kOnline = "localhost";
    static constexpr const char* kOffline = "nonexistent.invalid";

    void SetUp() override {
        const auto settings = engine::Settings::load(
            std::filesystem::path(FW_SOURCE_DIR) / "config/settings.json", std::nullopt);
        // A fatal failure here ends SetUp, and gtest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(settings) << settings.error();
        test::watchConnectivity(kOnline);
        dataDir = makeTempDir("fw-shop");
        engine::Storage::setDataDir(dataDir);
        engine::View::setScreen(768, 1024);
        game::ScreenDimension::resetScreenSize();
        // Comes before the two setProvider calls, since it would otherwise remove the recorders
        // again.
        resetFacades();
        game::FlurryController::setProvider(std::make_unique<RecordingAnalytics>(analytics));
        game::AdManager::setProvider(std::make_unique<RecordingAds>(ads));
        // Drops the record an earlier test left in memory. The load comes after setDataDir, so it
        // works on the new, empty folder.
        game::GameSaveManager::reset();
        game::GameSaveManager::loadData();
        // Started last, so lines logged during the set-up do not count in a test.
        engine::Log::startCapture();
    }
    void TearDown() override {
        // The scene goes first, while the facades are still there: a shop being destroyed
        // unsubscribes from the store events and clears the banner.
        harness.scene.reset();
        resetFacades();  // the store finishes its write before the folder goes
        game::GameSaveManager::reset();
        engine::Log::stopCapture();
        engine::View::setScreen(768, 1024);
        game::ScreenDimension::resetScreenSize();
        std::filesystem::remove_all(dataDir);
    }
    static void resetFacades() {
        app::uninstallServices();
    }

    // The local store as the game installs it, over this test's data folder and settings.
    services::LocalStore* installStore() {
        services::LocalStore::install();
        // The caller gets a pointer it does not own; it is good until the services are
        // uninstalled.
        return services::LocalStore::active();
    }
    // Builds the shop and calls init, as the game controller does, then runs its first frame.
    game::ShopMenu* openShop() {
        game::ShopMenu* shop = game::UIManager::instantiateShopMenu();
        if (shop) shop->init();
        harness.frame();
        return shop;
    }

    // A real tap: press and release over the object's centre, one frame each.
    void tap(const engine::GameObject* object) {
        // A fatal assertion in a helper leaves only the helper, so the test itself carries on
        // after a failed tap.
        ASSERT_NE(object, nullptr);
        engine::InputFrame f;
        // The place is taken once, before the press, and kept for the release, so an object that
        // moves in between is released where it was pressed.
        f.pointerPosition = engine::View::worldToScreen(object->position().xy());
        f.pointerPressed = f.pointerHeld = true;
        harness.frame(f);
        f.pointerPressed = f.pointerHeld = false;
        f.pointerReleased = true;
        harness.frame(f);
    }
    // A null button is passed on as a null object, so the other overload reports it as a failure
    // instead of a crash here.
    void tap(const game::GUIButton* button) { tap(button ? button->gameObject() : nullptr); }
    void pressBack() {
        engine::InputFrame f;
        f.backPressed = true;
        harness.frame(f);
    }
    // Steps frames until the condition holds; false after the limit (a store that never answers).
    bool stepUntil(const std::function<bool()>& condition, int maxFrames = 600) {
        // The condition is tested before each frame, so one that already holds costs no frame.
        // After the last frame it is tested once more below.
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) return true;
            harness.frame();
        }
        return condition();
    }
    // Opens the store's sheet with a tap on buy and lets it rise into place.
    services::StoreSheet* buyToSheet(game::ShopMenu* shop) {
        tap(shop->buyButton.get());
        services::LocalStore* store = services::LocalStore::active();
        // Null tells the caller that the tap opened no sheet, for want of a store or because the
        // store did not open one.
        if (!store || !store->sheet()) return nullptr;
        // A tap aims at a button's current place, so the sheet needs to be at rest before a test
        // uses its buttons.
        harness.frames(30);
        return store->sheet();
    }

    template <class T>
    std::vector<T*> live() const {
        // Roots already marked destroyed are skipped, so an overlay counts as gone without waiting
        // for the scene to drop it.
        std::vector<T*> found;
        for (const auto& root : harness.scene->roots())
            if (!root->isDestroyed()) root->getComponentsInChildren(found);
        return found;
    }
    std::vector<game::OKMessageOverlay*> messageBoxes() const { return live<game::OKMessageOverlay>(); }
    std::string onlyMessage() const {
        const auto boxes = messageBoxes();
        // With any count but one, the result is a text such as "<0 boxes>", which shows up in the
        // failed comparison. A single box without a label gives "<1 boxes>".
        if (boxes.size() != 1 || !boxes[0]->message) return "<" + std::to_string(boxes.size()) + " boxes>";
        return boxes[0]->message->string();
    }
    std::vector<game::LoadingOverlay*> loadingOverlays() const { return live<game::LoadingOverlay>(); }
    static bool buttonsInteractable(game::ShopMenu* shop) {
        return shop->buyButton->isActive() && shop->restoreButton->isActive() && shop->backButton->isActive();
    }
    // Not the negation of buttonsInteractable: with one button active and two inactive both are
    // false, so a half-locked shop fails either check.
    static bool buttonsLocked(game::ShopMenu* shop) {
        return !shop->buyButton->isActive() && !shop->restoreButton->isActive() &&
               !shop->backButton->isActive();
    }

    static int logLinesWith(const std::string& text) {
        int n = 0;
        for (const auto& line : engine::Log::captured())
            n += line.find(text) != std::string::npos;
        return n;
    }
    // Compares whole lines and returns the first match, unlike logLinesWith, which looks for a
    // part. Searching for "2" therefore does not hit a longer line with a 2 in it.
    static std::optional<std::size_t> logIndexOf(const std::string& line) {
        const auto& lines = engine::Log::captured();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == line) return i;
        return std::nullopt;
    }
    // The save record as the file holds it now.
    engine::Result<game::GameSave> savedRecord() const {
        // Reads the disk rather than the manager's record in memory, so a change that was not
        // saved is noticed. A missing file becomes an error result.
        const auto bytes = engine::Storage::readFile(game::GameSaveManager::filePath());
        return bytes ? game::GameSave::decodeFile(*bytes) : engine::fail("no file");
    }

    // The recorders hold references to analytics and ads, so neither may be replaced by another
    // object during a test; clearing the vector is fine.
    SceneHarness harness;
    std::filesystem::path dataDir;
    std::vector<std::string> analytics;
    AdCounts ads;
};

}  // namespace test
