/*
 * Answers purchase and restore requests on the device itself, in a later frame than the request.
 * Each request ends as a Pending entry made by queue(), for a purchase normally after its
 * StoreSheet was confirmed or cancelled; deliverDue() then passes the entries that are due to
 * deliver(), which calls StoreManager. _sheetOpen and _pending together tell whether a request is
 * open. The sheet's handlers and script messages find the store through a pointer kept in the
 * current Context.
 */
#include "services/store/LocalStore.hpp"

#include "engine/core/Context.hpp"

#include <ctime>

#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Templates.hpp"
#include "engine/storage/Settings.hpp"
#include "engine/storage/Storage.hpp"
#include "services/store/StoreRunner.hpp"
#include "services/store/StoreSheet.hpp"

namespace services {

namespace {
struct ActiveStoreState {
    LocalStore* value = nullptr;
};
LocalStore*& activeStore() { return engine::Context::current().get<ActiveStoreState>().value; }

StoreRecord load(const std::filesystem::path& file) {
    if (!engine::Storage::exists(file)) return {};
    auto text = engine::Storage::readFile(file, 1u << 20);
    auto record = text ? StoreRecord::parse(*text) : engine::fail(text.error());
    if (record) return std::move(*record);
    engine::Log::error("Store: " + file.filename().string() + " is unusable (" + record.error() +
                       "); counting no purchases");
    return {};
}
}  // namespace

// load() reads the path from _options, not from the moved-from parameter, so _options must stay
// declared before _record and _writer.
LocalStore::LocalStore(Options options)
    : _options(std::move(options)), _record(load(_options.file)), _writer(_options.file) {
    _failNext = _options.failNext;
    _pending.reserve(4);
    _due.reserve(4);
    activeStore() = this;
}

LocalStore::~LocalStore() {
    // An older store destroyed after a newer one was built must not clear the newer one's pointer.
    if (activeStore() == this) activeStore() = nullptr;
}

void LocalStore::install() {
    Options options{engine::Storage::dataDir() / fileName, game::StoreManager::removeAdsProduct(),
                    engine::Settings::boolean("storeFailNext"),
                    static_cast<float>(engine::Settings::number("storeAnswerSeconds"))};
    game::StoreManager::setProvider(std::make_unique<LocalStore>(std::move(options)));
}

LocalStore* LocalStore::active() {
    return activeStore();
}

void LocalStore::receiveMessage(const std::string& text) {
    LocalStore* store = active();
    if (!store) {
        engine::Log::warning("Store message dropped: no local store");
        return;
    }
    if (text != "fail") {
        engine::Log::warning("Store message dropped: no message \"" + text + "\"");
        return;
    }
    store->failNextAnswer();
    engine::Log::info("Store: the next answer is a failure");
}

StoreSheet* LocalStore::sheet() const {
    return _sheet.get();
}

// The order of the checks matters: a request refused as busy or for an unknown product leaves an
// armed failure for the next valid one. A refusal is itself queued, so busy() stays true until it
// is delivered too.
void LocalStore::purchase(const std::string& productId) {
    if (busy()) {
        queue(Answer::PurchaseFailed, "another request is open");
        return;
    }
    if (productId != _options.product.id) {
        queue(Answer::PurchaseFailed, "unknown product");
        return;
    }
    if (takeArmedFailure()) {
        queue(Answer::PurchaseFailed, "the store was told to fail");
        return;
    }
    engine::Scene* scene = engine::Scene::current();
    engine::GameObject* root =
        scene ? engine::Templates::instantiate(*scene, StoreSheet::resourcePath) : nullptr;
    StoreSheet* sheet = root ? root->getComponent<StoreSheet>() : nullptr;
    if (!sheet) {
        engine::Log::error("Store: cannot open the purchase sheet");
        if (root) scene->destroy(root);
        queue(Answer::PurchaseFailed, "no purchase sheet");
        return;
    }
    sheet->init(_options.product);
    // Static handlers find the store through active(), so a sheet outliving its store calls nothing.
    sheet->onConfirm.subscribe<&LocalStore::sheetConfirmed>();
    sheet->onCancel.subscribe<&LocalStore::sheetCancelled>();
    _sheet = sheet;
    _sheetOpen = true;
    // The runner is needed before an answer is queued, because deliverDue() is what notices a
    // sheet that vanished.
    ensureRunner();
}

void LocalStore::restoreTransactions() {
    if (busy()) {
        queue(Answer::RestoreFailed, "another request is open");
        return;
    }
    queue(takeArmedFailure() ? Answer::RestoreFailed : Answer::RestoreFinished);
}

void LocalStore::sheetConfirmed() {
    if (LocalStore* store = active()) store->answerSheet(true);
}

void LocalStore::sheetCancelled() {
    if (LocalStore* store = active()) store->answerSheet(false);
}

// A second answer for the same sheet is dropped. Cancel is tested before takeArmedFailure(), so
// cancelling keeps the failure armed for the next request.
void LocalStore::answerSheet(bool confirmed) {
    if (!_sheetOpen) return;
    _sheetOpen = false;
    _sheet.reset();
    if (!confirmed)
        queue(Answer::PurchaseCancelled, "the player cancelled");
    else if (takeArmedFailure())
        queue(Answer::PurchaseFailed, "the store was told to fail");
    else
        queue(Answer::PurchaseSucceeded, _options.product.id);
}

// Reads and clears the flag together, so arming twice before a request still fails only one.
bool LocalStore::takeArmedFailure() {
    const bool armed = _failNext;
    _failNext = false;
    return armed;
}

// With answerSeconds 0.5, an answer queued at time 10.0 gets dueTime 10.5. With 0 it is due at
// once, and the stored frame number alone holds it back to a later frame.
void LocalStore::queue(Answer answer, std::string detail) {
    _pending.push_back({engine::Time::frameCount(), engine::Time::time() + _options.answerSeconds, answer,
                        std::move(detail)});
    ensureRunner();
}

void LocalStore::deliverDue() {
    // A sheet that went without an answer (its screen torn down) counts as a cancel.
    if (_sheetOpen && !_sheet) answerSheet(false);
    if (_pending.empty()) return;
    const uint64_t frame = engine::Time::frameCount();
    const double time = engine::Time::time();
    _due.clear();
    // Due entries leave _pending before a listener runs, so busy() no longer counts them and a
    // listener's new request cannot disturb the loop over _due. The 1e-9 absorbs rounding: a
    // dueTime of 10.5 is met at 10.4999999999.
    std::erase_if(_pending, [&](const Pending& p) {
        if (p.frame == frame || time + 1e-9 < p.dueTime) return false;
        _due.push_back(p);
        return true;
    });
    // Listeners may start the next request from here; it queues for a later frame.
    for (const Pending& p : _due)
        deliver(p);
}

void LocalStore::deliver(const Pending& p) {
    switch (p.answer) {
        case Answer::PurchaseSucceeded: {
            // A purchase is complete only once its record is on disk: announced but lost (a
            // full disk, a read-only folder), the player would pay and see the ads again.
            StoreRecord next = _record;
            // add() changes a copy that _record takes over only after the write succeeded, so a
            // failed write leaves the product unowned. A product already owned skips the write and
            // is still reported as bought.
            if (next.add({p.detail, now()})) {
                _writer.flush();
                if (auto written = engine::Storage::writeFileAtomic(_options.file, next.toJson().dump(2) + "\n");
                    !written) {
                    engine::Log::error("Store: cannot save " + _options.file.filename().string() + ": " +
                                       written.error() + "; the purchase is not completed");
                    game::StoreManager::purchaseFailed("the purchase could not be stored");
                    break;
                }
                _record = std::move(next);
            }
            game::StoreManager::purchaseSucceeded(p.detail);
            break;
        }
        case Answer::PurchaseFailed:
            game::StoreManager::purchaseFailed(p.detail);
            break;
        case Answer::PurchaseCancelled:
            game::StoreManager::purchaseCancelled(p.detail);
            break;
        case Answer::RestoreFinished:
            // With no purchases the restore still counts as finished, with an empty list.
            game::StoreManager::restoreTransactionsFinished(_record.productIds());
            break;
        case Answer::RestoreFailed:
            game::StoreManager::restoreTransactionsFailed();
            break;
    }
}

void LocalStore::logWriteErrors() {
    if (auto error = _writer.takeError())
        engine::Log::error("Store: cannot save " + _writer.file().filename().string() + ": " + *error);
}

void LocalStore::ensureRunner() {
    if (_runner) return;
    engine::Scene* scene = engine::Scene::current();
    if (!scene) return;
    _runner = scene->createObject("Store")->addComponent<StoreRunner>();
}

// The stamp is UTC to the second, 20 characters such as 2025-05-01T12:00:00Z, so it fits the
// buffer with its terminator.
std::string LocalStore::now() const {
    const std::time_t t = std::chrono::system_clock::to_time_t(_options.clock());
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace services
