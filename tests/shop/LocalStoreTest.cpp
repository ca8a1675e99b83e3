/*
 * Drives the local store through the static StoreManager facade and checks the events that come
 * back. A typical test installs a store, hangs a StoreEventSpy on the facade, makes a request,
 * acts on the sheet and steps frames until the spy has counted an answer. The spy has to exist
 * before the answer is due, since it hears nothing raised earlier. What one store hands to the
 * next passes through the record file in dataDir, so a test about that uninstalls the first store
 * before it installs another.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/GameMain.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/GameObject.hpp"
#include "services/store/StoreRecord.hpp"
#include "shop/ShopFixture.hpp"

using services::LocalStore;
using services::StoreRecord;

// The local store behind the facade: its sheet, its answers in later frames, its file, and
// the switches that make it fail for tests.
namespace {
class LocalStoreTest : public test::ShopTest {
protected:
    // Built when called, because dataDir is a new folder in each test and is empty until SetUp has
    // run.
    std::filesystem::path storeFile() const { return dataDir / LocalStore::fileName; }
    std::string removeAdsId() const { return game::StoreManager::removeAdsProduct().id; }
};
}  // namespace

TEST_F(LocalStoreTest, APurchaseOpensTheSheetAndItsAnswerComesInALaterFrame) {
    LocalStore* store = installStore();
    test::StoreEventSpy events;
    game::StoreManager::purchaseRemoveAds();
    ASSERT_NE(store->sheet(), nullptr);
    EXPECT_EQ(store->sheet()->productTitle->string(), "REMOVE ADS");
    EXPECT_EQ(store->sheet()->productPrice->string(), "$1.99");
    harness.frames(30);
    EXPECT_EQ(events.answers(), 0) << "the sheet waits for the player";

    store->sheet()->confirm();
    EXPECT_EQ(store->sheet(), nullptr);
    EXPECT_EQ(events.answers(), 0) << "never inside the call";
    // One frame has to be shorter than the store's answer delay; the check after it rests on that.
    harness.frame();
    EXPECT_EQ(events.answers(), 0) << "nor before the answer time has passed";
    ASSERT_TRUE(stepUntil([&] { return events.answers() > 0; }));
    EXPECT_EQ(events.successes, 1);
    EXPECT_EQ(events.answers(), 1);
    EXPECT_FALSE(store->busy());
    EXPECT_TRUE(game::GameSaveManager::gameSave()->hasRemovedAds);
}

TEST_F(LocalStoreTest, EveryWayOutOfTheSheetIsOneAnswer) {
    const struct {
        const char* name;
        // Receives the open sheet. In the confirm-twice case the second call reaches a sheet that
        // the first has already closed, and it must not add an answer.
        std::function<void(services::StoreSheet&)> leave;
        bool cancelled;
    } cases[] = {
        {"confirm", [](services::StoreSheet& s) { s.confirm(); }, false},
        {"cancel", [](services::StoreSheet& s) { s.cancel(); }, true},
        {"confirm twice",
         [](services::StoreSheet& s) {
             s.confirm();
             s.confirm();
         },
         false},
        {"torn down", [](services::StoreSheet& s) { s.gameObject()->scene().destroy(s.gameObject()); }, true},
    };
    LocalStore* store = installStore();
    // The cases share one store, so from the second case on the product is already owned. The
    // sheet has to open for it all the same.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::StoreEventSpy events;
        game::StoreManager::purchaseRemoveAds();
        ASSERT_NE(store->sheet(), nullptr);
        c.leave(*store->sheet());
        ASSERT_TRUE(stepUntil([&] { return events.answers() > 0; }));
        // stepUntil stops at the first answer, so the count of 1 would prove little by itself.
        // Sixty more frames give a wrong second answer time to arrive.
        harness.frames(60);
        EXPECT_EQ(events.answers(), 1);
        EXPECT_EQ(events.cancels.size(), c.cancelled ? 1u : 0u);
        EXPECT_EQ(events.successes, c.cancelled ? 0 : 1);
    }
}

TEST_F(LocalStoreTest, TheBackKeyOnTheSheetCancels) {
    LocalStore* store = installStore();
    test::StoreEventSpy events;
    game::StoreManager::purchaseRemoveAds();
    harness.frame();
    pressBack();
    EXPECT_EQ(store->sheet(), nullptr);
    ASSERT_TRUE(stepUntil([&] { return events.answers() > 0; }));
    EXPECT_EQ(events.cancels.size(), 1u);
}

TEST_F(LocalStoreTest, ARequestWhileAnotherIsOpenFails) {
    LocalStore* store = installStore();
    test::StoreEventSpy events;
    game::StoreManager::purchaseRemoveAds();
    // Kept to compare later: the refused requests must neither close this sheet nor put another in
    // its place.
    services::StoreSheet* first = store->sheet();
    game::StoreManager::purchaseRemoveAds();
    game::StoreManager::restoreTransactions();
    // The two answers are the refusals, one failed purchase and one failed restore. The first
    // request adds nothing yet, as its sheet is still open.
    ASSERT_TRUE(stepUntil([&] { return events.answers() >= 2; }));
    EXPECT_EQ(events.failures.size(), 1u);
    EXPECT_EQ(events.restoreFailures, 1);
    EXPECT_EQ(store->sheet(), first) << "the first request is untouched";
    first->confirm();
    ASSERT_TRUE(stepUntil([&] { return events.successes == 1; }));
}

TEST_F(LocalStoreTest, AnArmedFailureFailsTheNextRequestOnly) {
    LocalStore* store = installStore();
    test::StoreEventSpy events;
    // The message is a static call that finds the active store by itself, so the store has to be
    // installed first.
    LocalStore::receiveMessage("fail");
    EXPECT_EQ(logLinesWith("Store: the next answer is a failure"), 1);
    EXPECT_TRUE(store->failsNext());
    game::StoreManager::purchaseRemoveAds();
    // A failure armed before the request skips the sheet; the answer still comes in a later frame.
    EXPECT_EQ(store->sheet(), nullptr);
    ASSERT_TRUE(stepUntil([&] { return events.answers() == 1; }));
    EXPECT_EQ(events.failures.size(), 1u);

    game::StoreManager::restoreTransactions();
    ASSERT_TRUE(stepUntil([&] { return events.answers() == 2; }));
    // One finished restore is one entry here, even when it found no products.
    EXPECT_EQ(events.restores.size(), 1u) << "the failure was spent";

    // Armed while the sheet is open: the confirm fails.
    game::StoreManager::purchaseRemoveAds();
    ASSERT_NE(store->sheet(), nullptr);
    // The store has to look at the switch again on confirm, not just when the request comes in.
    store->failNextAnswer();
    store->sheet()->confirm();
    ASSERT_TRUE(stepUntil([&] { return events.answers() == 3; }));
    EXPECT_EQ(events.failures.size(), 2u);
    // A failed answer must leave both records alone: the game's save and the store's own list.
    EXPECT_FALSE(game::GameSaveManager::gameSave()->hasRemovedAds);
    EXPECT_FALSE(store->record().owns(removeAdsId()));
}

TEST_F(LocalStoreTest, TheFailSettingArmsTheFirstAnswer) {
    // Set before the store is installed, because the switch is expected to be on as soon as the
    // store exists.
    engine::Settings::set("storeFailNext", true);
    LocalStore* store = installStore();
    EXPECT_TRUE(store->failsNext());
    test::StoreEventSpy events;
    game::StoreManager::restoreTransactions();
    ASSERT_TRUE(stepUntil([&] { return events.answers() == 1; }));
    EXPECT_EQ(events.restoreFailures, 1);
}

TEST_F(LocalStoreTest, MessagesItDoesNotKnowAreOneLogLineEach) {
    LocalStore::receiveMessage("fail");
    EXPECT_EQ(logLinesWith("Store message dropped: no local store"), 1);
    LocalStore* store = installStore();
    LocalStore::receiveMessage("explode");
    // The shorter text matches both lines: the earlier one about the missing store and the new one
    // for the unknown word, hence 2.
    EXPECT_EQ(logLinesWith("Store message dropped"), 2);
    EXPECT_FALSE(store->failsNext());
}

TEST_F(LocalStoreTest, PurchasesAreKeptInTheStoresFileForTheNextStore) {
    LocalStore* store = installStore();
    test::StoreEventSpy events;
    game::StoreManager::purchaseRemoveAds();
    store->sheet()->confirm();
    ASSERT_TRUE(stepUntil([&] { return events.successes == 1; }));
    // Flushed first, so that looking for the file does not depend on when the write ends.
    store->flush();
    ASSERT_TRUE(std::filesystem::exists(storeFile()));

    app::uninstallServices();
    // A new spy starts from zero, so its counts belong to the second store alone. The older spy
    // still listens but is not read again.
    test::StoreEventSpy later;
    LocalStore* next = installStore();
    EXPECT_TRUE(next->record().owns(removeAdsId()));
    game::StoreManager::restoreTransactions();
    ASSERT_TRUE(stepUntil([&] { return later.answers() == 1; }));
    ASSERT_EQ(later.restores.size(), 1u);
    EXPECT_EQ(later.restores[0], std::vector<std::string>{removeAdsId()});
}

TEST_F(LocalStoreTest, ACorruptFileLogsOneLineAndCountsAsNoPurchase) {
    // Each text breaks the format in its own way: no text, cut-off JSON, an array at the top,
    // version 2, no purchases list, an entry without a productId, and a number as productId.
    const char* contents[] = {
        "",
        "{",
        "[]",
        R"({"version": 2, "purchases": []})",
        R"({"version": 1})",
        R"({"version": 1, "purchases": [{"purchasedAt": "2025-05-01T12:00:00Z"}]})",
        R"({"version": 1, "purchases": [{"productId": 7, "purchasedAt": "x"}]})",
    };
    for (const char* text : contents) {
        SCOPED_TRACE(text);
        // Starts the capture afresh in each pass, so the expected single line is the one for this
        // text.
        engine::Log::startCapture();
        std::ofstream(storeFile()) << text;
        // Takes away the store of the pass before, so that installStore builds one that reads the
        // text just written.
        app::uninstallServices();
        test::StoreEventSpy events;
        LocalStore* store = installStore();
        EXPECT_EQ(logLinesWith("Store: store.json is unusable"), 1);
        EXPECT_EQ(engine::Log::captured().size(), 1u);
        EXPECT_TRUE(store->record().purchases.empty());
        game::StoreManager::restoreTransactions();
        ASSERT_TRUE(stepUntil([&] { return events.answers() == 1; }));
        ASSERT_EQ(events.restores.size(), 1u);
        // An unusable file does not make the restore fail. It finishes with an empty list, as for
        // a player who bought nothing.
        EXPECT_TRUE(events.restores[0].empty());
    }
}

TEST_F(LocalStoreTest, AMissingFileIsNoPurchaseAndNoLogLine) {
    LocalStore* store = installStore();
    EXPECT_TRUE(store->record().purchases.empty());
    // The capture begins at the end of SetUp, so an empty log means that installing the store
    // wrote nothing.
    EXPECT_TRUE(engine::Log::captured().empty());
}

TEST_F(LocalStoreTest, TheRecordKeepsOnePurchasePerProductAndRoundTrips) {
    StoreRecord record;
    EXPECT_TRUE(record.add({"a", "2025-05-01T12:00:00Z"}));
    EXPECT_TRUE(record.add({"b", "2025-05-02T12:00:00Z"}));
    // add tells by its result whether the purchase was taken; a product already in the record is
    // refused, whatever its date.
    EXPECT_FALSE(record.add({"a", "2025-06-01T12:00:00Z"}));
    EXPECT_EQ(record.productIds(), (std::vector<std::string>{"a", "b"}));
    auto back = StoreRecord::parse(record.toJson().dump());
    ASSERT_TRUE(back.ok()) << back.error();
    ASSERT_EQ(back->purchases.size(), 2u);
    // The first date stays: the refused entry from June must not replace the one from May.
    EXPECT_EQ(back->purchases[0].purchasedAt, "2025-05-01T12:00:00Z");
    EXPECT_EQ(back->productIds(), record.productIds());
}

TEST_F(LocalStoreTest, AnUnwritableFolderIsOneLogLineAndThePurchaseFails) {
    const auto blocked = dataDir / "blocked";
    // A plain file stands where the path needs a folder, so store.json cannot be created beneath
    // it. This works for any user, also one whom file permissions would not stop.
    std::ofstream(blocked) << "a file where the folder should be";
    // Set by hand instead of through installStore, because the path has to lead into the blocked
    // folder.
    game::StoreManager::setProvider(std::make_unique<LocalStore>(
        LocalStore::Options{blocked / LocalStore::fileName, game::StoreManager::removeAdsProduct()}));
    LocalStore* store = LocalStore::active();
    test::StoreEventSpy events;
    game::StoreManager::purchaseRemoveAds();
    store->sheet()->confirm();
    // Not kept, not had: the player would otherwise see the ads again at the next start.
    ASSERT_TRUE(stepUntil([&] { return events.failures.size() == 1; }));
    // The flush and one more frame give a late success or a second log line the chance to show up.
    store->flush();
    harness.frame();
    EXPECT_EQ(events.successes, 0);
    EXPECT_EQ(logLinesWith("Store: cannot save store.json"), 1);
    EXPECT_FALSE(game::GameSaveManager::gameSave()->hasRemovedAds);
    // The purchase must not linger in memory either, or a later restore would hand out something
    // the file does not hold.
    EXPECT_TRUE(store->record().purchases.empty());
}
