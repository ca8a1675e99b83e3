#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Handle.hpp"
#include "game/shop/StoreManager.hpp"
#include "services/gameservice/SnapshotWriter.hpp"
#include "services/store/StoreRecord.hpp"

namespace services {

class StoreRunner;
class StoreSheet;

// The app store of a device without one. It sells one product, shows its own confirmation
// sheet over the game for a purchase, keeps what was bought in a file of the data folder (so a
// restore finds it after the save file is lost) and answers the facade from a StoreRunner, in a
// later frame and at least answerSeconds of game time after the request or the sheet's answer.
// One request at a time: a second one while the first is open fails. A failure can be armed
// for tests: the next purchase or restore then fails (a purchase whose sheet is open fails on
// confirm; cancel stays a cancel).
class LocalStore : public game::StoreProvider {
public:
    using Clock = std::chrono::system_clock::time_point (*)();
    struct Options {
        std::filesystem::path file;
        game::StoreProduct product;
        bool failNext = false;
        float answerSeconds = 0;
        Clock clock = &std::chrono::system_clock::now;
    };
    static constexpr const char* fileName = "store.json";
    // The input script's messages for the store: "TIME message store fail".
    static constexpr const char* messageHandler = "store";

    // Reads the file at once (so build it before the first frame); a missing file means no
    // purchases, an unreadable or corrupt one too, with one log line.
    explicit LocalStore(Options options);
    // Finishes the last write.
    ~LocalStore() override;
    LocalStore(const LocalStore&) = delete;
    LocalStore& operator=(const LocalStore&) = delete;

    // Installs the store behind StoreManager: the file in the data folder, the product of the
    // settings, storeFailNext and storeAnswerSeconds.
    static void install();
    // The most recently built live store (the runner drives it).
    static LocalStore* active();
    // A script message: "fail" arms a failure; anything else, or no store, is one log line.
    static void receiveMessage(const std::string& text);

    void purchase(const std::string& productId) override;
    void restoreTransactions() override;

    void failNextAnswer() { _failNext = true; }
    bool failsNext() const { return _failNext; }
    // Answers what is due: queued before this frame and old enough.
    void deliverDue();
    // Logs the failures of background writes since the last call.
    void logWriteErrors();
    // Blocks until the file holds the current record (tests, exit).
    void flush() { _writer.flush(); }

    const StoreRecord& record() const { return _record; }
    const game::StoreProduct& product() const { return _options.product; }
    // The open confirmation sheet, if any.
    StoreSheet* sheet() const;
    // A request is open: its sheet is up or its answer not yet given.
    bool busy() const { return _sheetOpen || !_pending.empty(); }

private:
    enum class Answer {
        PurchaseSucceeded,
        PurchaseFailed,
        PurchaseCancelled,
        RestoreFinished,
        RestoreFailed
    };
    struct Pending {
        uint64_t frame;
        double dueTime;
        Answer answer;
        std::string detail;  // the product bought, or the error text
    };
    static void sheetConfirmed();
    static void sheetCancelled();
    void answerSheet(bool confirmed);
    void queue(Answer answer, std::string detail = {});
    void deliver(const Pending& p);
    bool takeArmedFailure();
    void ensureRunner();
    std::string now() const;

    Options _options;
    StoreRecord _record;
    SnapshotWriter _writer;
    bool _failNext = false;
    bool _sheetOpen = false;
    std::vector<Pending> _pending;
    std::vector<Pending> _due;
    engine::Ref<StoreSheet> _sheet;
    engine::Ref<StoreRunner> _runner;
};

}  // namespace services
