/*
 * Plays the shop as a player would, with taps and the back key sent through real frames, and
 * checks overlays, buttons, log lines, analytics and files after each step. A typical test
 * installs the store, opens the shop, taps, and steps frames until the store's answer shows,
 * because the answer comes in a later frame. Connectivity and any prepared store file are put in
 * place before that. Owner stands in for the game controller where leaving the shop matters.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/GameMain.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/GameObject.hpp"
#include "shop/ShopFixture.hpp"
#include "support/Connectivity.hpp"

using game::ShopMenu;
using game::StoreManager;

// The shop screen over the real local store: buy and restore with and without a connection,
// the store's answers turned into one message box at a time, and the way out after a purchase.
namespace {
class ShopMenuTest : public test::ShopTest {
protected:
    // A store file as an earlier purchase leaves it.
    void writeStoreFile(const std::vector<std::string>& productIds) {
        // Used before installStore(), so that the store starts with these products on record. The
        // temporary stream closes within its statement, which completes the file before the store
        // can read it.
        services::StoreRecord record;
        for (const auto& id : productIds)
            record.add({id, "2025-05-01T12:00:00Z"});
        std::ofstream(dataDir / services::LocalStore::fileName) << record.toJson().dump(2);
    }
    // Asks the facade for the id, so the tests follow the product definition.
    std::string removeAdsId() const { return StoreManager::removeAdsProduct().id; }
};

// Leaves the shop as the game controller does: unsubscribes and destroys it.
struct Owner {
    // A reference that turns empty once the shop is destroyed, which lets onBack and the tests ask
    // whether it still exists.
    engine::Ref<ShopMenu> shop;
    int backs = 0;
    // The back key and the back button raise separate events; both lead to onBack, so backs counts
    // either way out.
    void watch(ShopMenu* s) {
        shop = s;
        s->onBackButtonPressed.subscribe<&Owner::onBack>(this);
        s->backButton->onClick.subscribe<&Owner::onBack>(this);
    }
    // Counts first and looks for the shop second, so a call after the shop is gone still shows in
    // backs but does nothing else.
    void onBack() {
        ++backs;
        ShopMenu* s = shop.get();
        if (!s) return;
        s->backButton->onClick.unsubscribe<&Owner::onBack>(this);
        // Runs inside the event that the shop itself raised, so the shop has to cope with being
        // destroyed before its own handler returns.
        s->gameObject()->scene().destroy(s->gameObject());
    }
};
}  // namespace

TEST_F(ShopMenuTest, InitShowsTheProductPinsTheLegalLineAndReportsShopOpened) {
    engine::View::setScreen(576, 1024);  // a narrower phone: the screen is scaled, the edge is not
    // Has to follow setScreen, so that the game's own screen measures are taken from the new size;
    // the fixture calls the two in the same order.
    game::ScreenDimension::resetScreenSize();
    // Built by hand instead of through openShop(), because the state between building and init()
    // is checked too.
    ShopMenu* shop = game::UIManager::instantiateShopMenu();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->gameObject()->name(), "ShopMenu");
    for (const char* name : {"buyButton", "restoreButton", "backButton"})
        EXPECT_NE(shop->gameObject()->scene().findByPathSuffix(std::string("ShopMenu/buttons/") + name),
                  nullptr)
            << name;
    EXPECT_EQ(shop->productTitle->string(), engine::Settings::string("storeRemoveAdsTitle"));
    EXPECT_EQ(shop->productDescription->string(), engine::Settings::string("storeRemoveAdsDescription"));
    EXPECT_EQ(shop->productPrice->string(), "$1.99");
    EXPECT_TRUE(analytics.empty()) << "building the screen reports nothing";

    const float xBefore = shop->copyright->position().x;
    // Makes sure the line does not already sit at the bottom edge, otherwise the check after
    // init() would prove nothing.
    EXPECT_NE(shop->copyright->position().y, game::ScreenDimension::screenBottom());
    shop->init();
    EXPECT_FLOAT_EQ(shop->copyright->position().y, game::ScreenDimension::screenBottom());
    EXPECT_FLOAT_EQ(shop->copyright->position().x, xBefore);
    EXPECT_EQ(analytics, std::vector<std::string>{"Shop Opened"});
    EXPECT_TRUE(buttonsInteractable(shop));
}

TEST_F(ShopMenuTest, BuyOfflineShowsNoConnectionAndNothingWorksUntilOk) {
    // Set before the shop opens and before any tap, replacing the online host from SetUp.
    test::watchConnectivity(kOffline);
    services::LocalStore* store = installStore();
    ShopMenu* shop = openShop();
    Owner owner;
    owner.watch(shop);
    // Catches answers of every kind, so the zero expected below also rules out a failure report
    // for a purchase that was not started.
    test::StoreEventSpy events;

    tap(shop->buyButton.get());
    EXPECT_EQ(onlyMessage(), "NO INTERNET CONNECTION");
    EXPECT_TRUE(loadingOverlays().empty());
    EXPECT_FALSE(store->busy()) << "no store request without a connection";
    EXPECT_FALSE(shop->isEnabled);
    EXPECT_TRUE(buttonsLocked(shop));

    // Tries every way to act on the shop while the box is open: the three buttons and the back
    // key. None may reach the owner, add a box or start a request.
    tap(shop->buyButton.get());
    tap(shop->restoreButton.get());
    tap(shop->backButton.get());
    pressBack();
    harness.frames(5);
    EXPECT_EQ(owner.backs, 0);
    EXPECT_EQ(messageBoxes().size(), 1u);
    EXPECT_TRUE(loadingOverlays().empty());
    EXPECT_EQ(events.answers(), 0);
    EXPECT_FALSE(store->busy());

    // OK both closes the box and gives the buttons back, and the back key afterwards shows that
    // the shop takes input again.
    tap(messageBoxes()[0]->okButton.get());
    EXPECT_TRUE(messageBoxes().empty());
    EXPECT_TRUE(shop->isEnabled);
    EXPECT_TRUE(buttonsInteractable(shop));
    pressBack();
    EXPECT_EQ(owner.backs, 1) << "after OK the back key works again";
}

TEST_F(ShopMenuTest, RestoreOfflineShowsTheSameBox) {
    test::watchConnectivity(kOffline);
    installStore();
    ShopMenu* shop = openShop();
    tap(shop->restoreButton.get());
    EXPECT_EQ(onlyMessage(), "NO INTERNET CONNECTION");
    // The connection is checked before the store is asked, for restore as for buy.
    EXPECT_FALSE(services::LocalStore::active()->busy());
}

TEST_F(ShopMenuTest, BuyOnlineShowsTheLoadingOverlayAndHoldsTheShopUntilTheStoreAnswers) {
    services::LocalStore* store = installStore();
    ShopMenu* shop = openShop();
    Owner owner;
    owner.watch(shop);

    // The tap leaves two things open at once: the store's sheet and the shop's loading overlay
    // beneath the same request.
    services::StoreSheet* sheet = buyToSheet(shop);
    ASSERT_NE(sheet, nullptr) << "buy opens the store's own sheet";
    ASSERT_EQ(loadingOverlays().size(), 1u);
    game::LoadingOverlay* loading = loadingOverlays()[0];
    EXPECT_EQ(shop->loadingOverlay.get(), loading);
    EXPECT_TRUE(loading->background->activeInHierarchy()) << "with its backdrop";
    EXPECT_EQ(loading->loadingLabel->string(), "LOADING");
    EXPECT_FALSE(shop->isEnabled);
    EXPECT_TRUE(buttonsLocked(shop));

    // While the store works, nothing of the shop answers.
    tap(shop->backButton.get());
    // A second tap on buy must not start another request, so the overlay count stays at one for
    // the 60 frames that follow.
    tap(shop->buyButton.get());
    harness.frames(60);
    EXPECT_EQ(owner.backs, 0);
    EXPECT_EQ(loadingOverlays().size(), 1u);
    EXPECT_TRUE(messageBoxes().empty());
    EXPECT_TRUE(store->busy());

    tap(sheet->cancelButton.get());
    EXPECT_FALSE(shop->isEnabled) << "the answer comes in a later frame, not with the tap";
    // Waits for the message box, since its appearance marks the moment the store's answer has
    // reached the shop.
    ASSERT_TRUE(stepUntil([&] { return !messageBoxes().empty(); }));
    EXPECT_EQ(onlyMessage(), "PURCHASE CANCELLED");
    EXPECT_TRUE(loadingOverlays().empty());
    EXPECT_TRUE(shop->isEnabled) << "the shop stays enabled under a failure message";
    EXPECT_EQ(logLinesWith("SHOPMENU PURCHASE CANCELLED"), 1);
}

TEST_F(ShopMenuTest, TheBackKeyWhileTheSheetIsOpenCancelsThePurchaseNotTheShop) {
    installStore();
    ShopMenu* shop = openShop();
    Owner owner;
    owner.watch(shop);
    ASSERT_NE(buyToSheet(shop), nullptr);
    // With the sheet open the key belongs to the sheet. The shop turns it into a cancelled
    // purchase, and the owner hears nothing.
    pressBack();
    ASSERT_TRUE(stepUntil([&] { return !messageBoxes().empty(); }));
    EXPECT_EQ(owner.backs, 0);
    EXPECT_EQ(onlyMessage(), "PURCHASE CANCELLED");
}

TEST_F(ShopMenuTest, EachStoreFailureShowsItsMessageAndLogLineAndOkClosesIt) {
    // Each row picks a route and what must be seen after it. A row with buy and cancel goes
    // through the sheet's cancel button; the other rows make the store fail. Only the failed
    // purchase is expected to add an analytics event of its own.
    const struct {
        const char* name;
        bool buy;  // else restore
        bool cancel;
        const char* message;
        const char* logLine;
        std::vector<std::string> analytics;
    } cases[] = {
        {"failed purchase",
         true,
         false,
         "PURCHASE FAILED. IF YOU HAVE ALREADY PURCHASED THIS ITEM, TAP ON RESTORE PURCHASES.",
         "SHOPMENU PURCHASED FAILED",
         {"Shop Opened", "Purchase Failed"}},
        {"cancelled purchase",
         true,
         true,
         "PURCHASE CANCELLED",
         "SHOPMENU PURCHASE CANCELLED",
         {"Shop Opened"}},
        {"failed restore",
         false,
         false,
         "RESTORE PURCHASES FAILED",
         "SHOPMENU RESTORE TRANSACTIONS FAILED",
         {"Shop Opened"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case because the whole list is compared: without this the second case
        // would also hold the first one's "Shop Opened" and "Purchase Failed".
        analytics.clear();
        engine::Log::startCapture();
        services::LocalStore* store = installStore();
        ShopMenu* shop = openShop();
        if (c.buy && c.cancel) {
            services::StoreSheet* sheet = buyToSheet(shop);
            ASSERT_NE(sheet, nullptr);
            tap(sheet->cancelButton.get());
        } else {
            // Arms the failure before the tap, as it applies to the next request.
            store->failNextAnswer();
            tap(c.buy ? shop->buyButton.get() : shop->restoreButton.get());
            EXPECT_EQ(store->sheet(), nullptr) << "a failing store opens no sheet";
        }
        ASSERT_TRUE(stepUntil([&] { return !messageBoxes().empty(); }));
        EXPECT_EQ(onlyMessage(), c.message);
        EXPECT_EQ(logLinesWith(c.logLine), 1);
        EXPECT_TRUE(loadingOverlays().empty());
        EXPECT_TRUE(shop->isEnabled);
        EXPECT_TRUE(buttonsInteractable(shop));
        EXPECT_EQ(analytics, c.analytics);
        // The store's own reason is for the store: never on screen, never in the log.
        for (const char* reason : {"told to fail", "the player cancelled"})
            EXPECT_EQ(logLinesWith(reason), 0);

        // OK on a failure box just closes it; the shop was already enabled and stays so.
        tap(messageBoxes()[0]->okButton.get());
        EXPECT_TRUE(messageBoxes().empty());
        EXPECT_TRUE(shop->isEnabled);
        EXPECT_TRUE(buttonsInteractable(shop));
        // Removes this case's shop and runs a frame, so the next case starts with one shop and no
        // store events go to the old one.
        harness.scene->destroy(shop->gameObject());
        harness.frame();
    }
}

TEST_F(ShopMenuTest, AFailedPurchaseThenACancelledOneShowOnlyTheFirstBox) {
    services::LocalStore* store = installStore();
    ShopMenu* shop = openShop();
    store->failNextAnswer();
    tap(shop->buyButton.get());
    ASSERT_TRUE(stepUntil([&] { return !messageBoxes().empty(); }));
    // Remembered so that the box seen after the late report can be shown to be the same object,
    // not a replacement with equal text.
    game::OKMessageOverlay* first = messageBoxes()[0];

    // A late second report from the store, while the first box is still open.
    shop->showLoadingOverlay();
    // Goes straight to the facade, past the store. The overlay shown by hand just before gives
    // this report something to clear.
    StoreManager::purchaseCancelled("late report");
    harness.frame();
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0], first);
    EXPECT_EQ(onlyMessage(), ShopMenu::kPurchaseFailed);
    EXPECT_TRUE(loadingOverlays().empty()) << "the loading overlay still goes";
    EXPECT_TRUE(shop->isEnabled);
    const auto failed = logIndexOf("SHOPMENU PURCHASED FAILED");
    const auto cancelled = logIndexOf("SHOPMENU PURCHASE CANCELLED");
    // Both reports reach the log even though the second one gets no box. The check is fatal
    // because the indices are read next.
    ASSERT_TRUE(failed && cancelled);
    EXPECT_LT(*failed, *cancelled);
    EXPECT_EQ(logLinesWith("late report"), 0);

    tap(first->okButton.get());
    EXPECT_TRUE(messageBoxes().empty());
    EXPECT_TRUE(shop->isEnabled);
}

TEST_F(ShopMenuTest, AFinishedRestoreWithTwoIdsLogsTwoThenFinishedAndLeavesTheShopEnabled) {
    // Two products, of which one is the removal of ads, so the logged number is the count of
    // restored ids and not a yes or no.
    writeStoreFile({removeAdsId(), "com.wumpetgames.flyingwumpet.goldenplane"});
    installStore();
    ShopMenu* shop = openShop();
    tap(shop->restoreButton.get());
    EXPECT_EQ(loadingOverlays().size(), 1u);
    // A finished restore opens no message box, so the end is seen by the loading overlay going
    // away.
    ASSERT_TRUE(stepUntil([&] { return loadingOverlays().empty(); }));

    const auto two = logIndexOf("2");
    ASSERT_TRUE(two.has_value());
    // Keeps the index of the following line within the log. The number and the "finished" line
    // have to be neighbours, in this order.
    ASSERT_LT(*two + 1, engine::Log::captured().size());
    EXPECT_EQ(engine::Log::captured()[*two + 1], "SHOPMENU RESTORE TRANSACTIONS FINISHED");
    EXPECT_TRUE(messageBoxes().empty());
    EXPECT_TRUE(shop->isEnabled);
    EXPECT_TRUE(buttonsInteractable(shop));
    auto saved = savedRecord();
    ASSERT_TRUE(saved.ok()) << saved.error();
    EXPECT_TRUE(saved->hasRemovedAds) << "the restore found the removal of ads";
    EXPECT_EQ(shop->gameObject()->scene().findByPathSuffix("NoteToast"), nullptr) << "found: no note";
}

TEST_F(ShopMenuTest, ARestoreThatFindsNothingLeavesTheAdsOn) {
    installStore();
    ShopMenu* shop = openShop();
    tap(shop->restoreButton.get());
    ASSERT_TRUE(stepUntil([&] { return loadingOverlays().empty(); }));
    // An empty restore still counts as finished: it logs "0" and the usual line, and it is not
    // treated as a failure.
    EXPECT_TRUE(logIndexOf("0").has_value());
    EXPECT_EQ(logLinesWith("SHOPMENU RESTORE TRANSACTIONS FINISHED"), 1);
    // Both copies are checked, the file and the record in memory, since either could be changed
    // without the other.
    EXPECT_FALSE(savedRecord()->hasRemovedAds);
    EXPECT_FALSE(game::GameSaveManager::gameSave()->hasRemovedAds);
    // A passing note says so; nothing to dismiss, the shop stays usable, and it goes by itself.
    engine::Scene& scene = shop->gameObject()->scene();
    // The full path reaches the label inside the toast, while the last check uses the toast's root
    // to see that the whole note is gone.
    engine::GameObject* note = scene.findByPathSuffix("NoteToast/Plate/message");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->getComponent<engine::Text>()->string(), ShopMenu::kNothingToRestore);
    EXPECT_TRUE(messageBoxes().empty());
    EXPECT_TRUE(shop->isEnabled);
    EXPECT_TRUE(buttonsInteractable(shop));
    // No input is given here; the note has to vanish within the 600 frames that stepUntil allows.
    EXPECT_TRUE(stepUntil([&] { return scene.findByPathSuffix("NoteToast") == nullptr; }));
}

TEST_F(ShopMenuTest, AConfirmedPurchaseRemovesTheAdsInTheSaveFileAndThanksThePlayer) {
    services::LocalStore* store = installStore();
    ShopMenu* shop = openShop();
    services::StoreSheet* sheet = buyToSheet(shop);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->productPrice->string(), "$1.99");
    // Taken while the sheet is still open: asking to buy changes nothing, only the confirmed
    // purchase does.
    EXPECT_FALSE(savedRecord()->hasRemovedAds);
    tap(sheet->confirmButton.get());
    ASSERT_TRUE(stepUntil([&] { return !messageBoxes().empty(); }));

    EXPECT_EQ(onlyMessage(), "THANK YOU! ADS ARE REMOVED.");
    EXPECT_EQ(shop->okMessageOverlay.get(), messageBoxes()[0]);
    EXPECT_TRUE(loadingOverlays().empty());
    auto saved = savedRecord();
    ASSERT_TRUE(saved.ok()) << saved.error();
    EXPECT_TRUE(saved->hasRemovedAds);
    EXPECT_TRUE(game::GameSaveManager::gameSave()->hasRemovedAds);
    // Makes the store write its pending record, so the file read below is up to date. The purchase
    // is then looked up twice, in memory and as parsed from disk.
    store->flush();
    EXPECT_TRUE(store->record().owns(removeAdsId()));
    const auto text = engine::Storage::readFile(dataDir / services::LocalStore::fileName);
    ASSERT_TRUE(text.ok()) << text.error();
    auto onDisk = services::StoreRecord::parse(*text);
    ASSERT_TRUE(onDisk.ok()) << onDisk.error();
    EXPECT_TRUE(onDisk->owns(removeAdsId()));

    // From now on the banner facade shows nothing.
    game::AdManager::showBanner("top", game::AdManager::AdZones::home_top_banner);
    EXPECT_EQ(ads.banners, 0);
}

TEST_F(ShopMenuTest, OkOnTheSuccessBoxRaisesTheBackButtonsClick) {
    installStore();
    ShopMenu* shop = openShop();
    test::Counter backClicks;
    // A plain counter instead of an Owner: the shop survives the OK, so its state can still be
    // checked afterwards.
    shop->backButton->onClick.subscribe<&test::Counter::hit>(&backClicks);
    services::StoreSheet* sheet = buyToSheet(shop);
    ASSERT_NE(sheet, nullptr);
    tap(sheet->confirmButton.get());
    ASSERT_TRUE(stepUntil([&] { return !messageBoxes().empty(); }));
    EXPECT_FALSE(shop->isEnabled) << "only OK leads on from the thanks";
    pressBack();
    EXPECT_EQ(backClicks.n, 0);

    // OK on the thanks box raises the click of the back button without a tap on that button, and
    // it does so exactly once.
    tap(messageBoxes()[0]->okButton.get());
    EXPECT_EQ(backClicks.n, 1);
    EXPECT_TRUE(messageBoxes().empty());
    EXPECT_TRUE(shop->isEnabled);
}

TEST_F(ShopMenuTest, OkOnTheSuccessBoxLeavesTheShopThroughItsOwner) {
    installStore();
    ShopMenu* shop = openShop();
    Owner owner;
    // The same path as with the counter, but now the listener destroys the shop. The OK handler is
    // still running at that point, so nothing after the click may rely on the shop being there.
    owner.watch(shop);
    services::StoreSheet* sheet = buyToSheet(shop);
    ASSERT_NE(sheet, nullptr);
    tap(sheet->confirmButton.get());
    ASSERT_TRUE(stepUntil([&] { return !messageBoxes().empty(); }));
    tap(messageBoxes()[0]->okButton.get());
    EXPECT_EQ(owner.backs, 1);
    EXPECT_FALSE(owner.shop) << "the owner destroyed the shop from inside the OK handler";
    EXPECT_TRUE(live<ShopMenu>().empty());
    EXPECT_TRUE(messageBoxes().empty());
}

TEST_F(ShopMenuTest, RestoreAfterTheSaveFileIsLostFindsThePurchaseInTheStoresFile) {
    {
        // The block plays a first run of the program. Its shop and store are gone at the end, so
        // the purchase can survive only in files.
        installStore();
        ShopMenu* shop = openShop();
        services::StoreSheet* sheet = buyToSheet(shop);
        ASSERT_NE(sheet, nullptr);
        tap(sheet->confirmButton.get());
        ASSERT_TRUE(stepUntil([&] { return !messageBoxes().empty(); }));
        harness.scene->destroy(shop->gameObject());
        harness.frame();
        app::uninstallServices();  // the program ends; the store finishes its write
    }
    std::filesystem::remove(game::GameSaveManager::filePath());
    // The backup has to go as well, or the load could bring the purchase back from it and the
    // restore would have nothing to prove.
    std::filesystem::remove(game::GameSaveManager::backupPath());
    // Forgets the record in memory, which still has the ads removed, before loading from the
    // emptied place.
    game::GameSaveManager::reset();
    game::GameSaveManager::loadData();
    ASSERT_FALSE(game::GameSaveManager::gameSave()->hasRemovedAds) << "a new record";

    installStore();
    ShopMenu* shop = openShop();
    tap(shop->restoreButton.get());
    ASSERT_TRUE(stepUntil([&] { return loadingOverlays().empty(); }));
    // One id comes back, and it can only come from the store's own file, which was left alone.
    EXPECT_TRUE(logIndexOf("1").has_value());
    EXPECT_TRUE(messageBoxes().empty());
    auto saved = savedRecord();
    ASSERT_TRUE(saved.ok()) << saved.error();
    EXPECT_TRUE(saved->hasRemovedAds);
}

TEST_F(ShopMenuTest, WithoutAStoreBuyAndRestoreFailAtOnce) {
    ShopMenu* shop = openShop();
    // No store was installed, so the facade answers during the tap itself and there is no need to
    // step frames before looking for the box.
    tap(shop->buyButton.get());
    EXPECT_EQ(onlyMessage(), ShopMenu::kPurchaseFailed);
    EXPECT_EQ(logLinesWith("Store: no store service; the purchase fails"), 1);
    // Closed first because a box that is still open would keep its own text and the restore
    // message would not show.
    tap(messageBoxes()[0]->okButton.get());
    tap(shop->restoreButton.get());
    EXPECT_EQ(onlyMessage(), "RESTORE PURCHASES FAILED");
    EXPECT_TRUE(loadingOverlays().empty());
}

TEST_F(ShopMenuTest, TheShopHearsTheStoreOnlyWhileItExists) {
    ShopMenu* shop = openShop();
    // Exactly one subscription each; a double one would log and handle every answer twice.
    EXPECT_EQ(StoreManager::onPurchaseFailed().countFor(shop), 1u);
    EXPECT_EQ(StoreManager::onRestoreTransactionsFinished().countFor(shop), 1u);
    harness.scene->destroy(shop->gameObject());
    // Checked before another frame runs, so the shop has to unsubscribe within destroy() and not
    // at some later clean-up.
    EXPECT_EQ(StoreManager::onPurchaseSucceeded().countFor(shop), 0u);
    EXPECT_EQ(StoreManager::onPurchaseFailed().countFor(shop), 0u);
    EXPECT_EQ(StoreManager::onPurchaseCancelled().countFor(shop), 0u);
    EXPECT_EQ(StoreManager::onRestoreTransactionsFinished().countFor(shop), 0u);
    EXPECT_EQ(StoreManager::onRestoreTransactionsFailed().countFor(shop), 0u);
    harness.frame();
    // Raises events with nobody listening. A handler still attached would write a SHOPMENU line or
    // open a box.
    StoreManager::purchaseFailed("x");
    StoreManager::restoreTransactionsFinished({"a", "b"});
    EXPECT_EQ(logLinesWith("SHOPMENU"), 0);
    EXPECT_TRUE(messageBoxes().empty());
}

TEST_F(ShopMenuTest, LeavingTheShopTakesItsOverlaysAlong) {
    // The failed purchase leaves a message box open over the shop, which is what has to disappear
    // together with it.
    installStore()->failNextAnswer();
    ShopMenu* shop = openShop();
    Owner owner;
    owner.watch(shop);
    tap(shop->buyButton.get());
    ASSERT_TRUE(stepUntil([&] { return !messageBoxes().empty(); }));
    pressBack();  // the shop stays enabled under a failure box, so the back key leaves it
    EXPECT_EQ(owner.backs, 1);
    // The box is gone right after the back key, without a tap on its OK button.
    EXPECT_TRUE(messageBoxes().empty());
    EXPECT_TRUE(loadingOverlays().empty());
}

TEST_F(ShopMenuTest, HidingOrDestroyingTheShopClearsTheBanner) {
    ShopMenu* shop = openShop();
    EXPECT_EQ(ads.bannerClears, 0);
    shop->gameObject()->setActive(false);
    // Hiding clears the banner once, and showing the shop again must not clear it a second time.
    EXPECT_EQ(ads.bannerClears, 1);
    shop->gameObject()->setActive(true);
    EXPECT_EQ(ads.bannerClears, 1);
    harness.scene->destroy(shop->gameObject());
    // A lower bound, since destroying a visible shop may clear the banner more than once.
    EXPECT_GE(ads.bannerClears, 2);

    ShopMenu* hidden = openShop();
    hidden->gameObject()->setActive(false);
    // Measured anew because the count left by the first shop is known only as a minimum. The
    // hiding just before is already included, so the difference comes from destroying alone.
    const int before = ads.bannerClears;
    harness.scene->destroy(hidden->gameObject());
    EXPECT_EQ(ads.bannerClears, before + 1) << "a hidden shop clears it when destroyed too";
}

TEST_F(ShopMenuTest, SetEnabledCoversBuyRestoreAndBackAndTheBackKey) {
    ShopMenu* shop = openShop();
    test::Counter backs;
    // Listens to the back key's event, not to the button's click, so the counter shows whether the
    // key is held back as well.
    shop->onBackButtonPressed.subscribe<&test::Counter::hit>(&backs);
    shop->setEnabled(false);
    EXPECT_FALSE(shop->isEnabled);
    EXPECT_TRUE(buttonsLocked(shop));
    pressBack();
    EXPECT_EQ(backs.n, 0);
    shop->setEnabled(true);
    EXPECT_TRUE(buttonsInteractable(shop));
    // The same key press that was ignored before now counts once, so the earlier press was dropped
    // and not kept for later.
    pressBack();
    EXPECT_EQ(backs.n, 1);
}
