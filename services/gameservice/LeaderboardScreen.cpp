/*
 * Builds the leaderboard's lines from a list of entries that is already in rank order, since an
 * entry's position gives its rank. init finds the player, decides how many lines fit and calls
 * addLine for each; addLine instantiates the row template, places it and keeps it in _lines. The
 * number of lines already kept sets the next line's height, so lines must be added from the top
 * down.
 */
#include "services/gameservice/LeaderboardScreen.hpp"

#include <algorithm>
#include <cctype>

#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Templates.hpp"
#include "services/gameservice/LeaderboardRow.hpp"

namespace services {

namespace {
std::string upper(std::string text) {
    // toupper needs a value in unsigned char range; a plain negative char would be undefined
    // behaviour.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}
}  // namespace

void LeaderboardScreen::reflect(engine::Reflect<LeaderboardScreen>& r) {
    reflectScreen(r);
    r.field("boardTitle", &LeaderboardScreen::boardTitle).field("rows", &LeaderboardScreen::rows);
    r.field("footer", &LeaderboardScreen::footer).field("rowTemplate", &LeaderboardScreen::rowTemplate);
    r.field("rowSpacing", &LeaderboardScreen::rowSpacing)
        .field("visibleRows", &LeaderboardScreen::visibleRows);
}

void LeaderboardScreen::init(const std::string& title, const std::vector<LeaderboardEntry>& entries,
                             const std::string& playerId) {
    if (engine::Text* t = boardTitle.get()) t->setText(upper(title));
    const auto mine = std::find_if(entries.begin(), entries.end(),
                                   [&](const LeaderboardEntry& e) { return e.playerId == playerId; });
    // Rank 0 means the player is not on the board. It matches no i + 1 below, so no line is
    // highlighted and mine is never dereferenced.
    const int playerRank = mine == entries.end() ? 0 : static_cast<int>(mine - entries.begin()) + 1;
    // A visibleRows of zero or less counts as one; 3 entries with 10 visible rows give 3 lines.
    const int shown = std::min(static_cast<int>(entries.size()), std::max(visibleRows, 1));
    for (int i = 0; i < shown; ++i) {
        const bool lastSlot = i == shown - 1;
        // With 10 lines shown and the player at rank 14, slots 1 to 9 hold ranks 1 to 9 and the
        // tenth shows rank 14.
        if (lastSlot && playerRank > shown) {
            addLine(playerRank, *mine, true);
            break;
        }
        const auto& entry = entries[static_cast<std::size_t>(i)];
        addLine(i + 1, entry, i + 1 == playerRank);
    }
    if (engine::Text* t = footer.get())
        t->setText(playerRank ? "YOUR BEST: " + std::to_string(mine->score)
                              : "FLY A ROUND TO JOIN THE BOARD!");
}

void LeaderboardScreen::addLine(int rank, const LeaderboardEntry& entry, bool isPlayer) {
    engine::GameObject* parent = rows.get();
    if (!parent) return;
    engine::GameObject* line = engine::Templates::instantiate(gameObject()->scene(), rowTemplate, parent);
    LeaderboardRow* row = line ? line->getComponent<LeaderboardRow>() : nullptr;
    // A template without a LeaderboardRow is destroyed again, so no stray object stays under rows.
    if (!row) {
        if (line) gameObject()->scene().destroy(line);
        return;
    }
    // Placed by lines built, not by rank: at a spacing of 64 the third line sits at -128, whatever
    // rank it shows.
    line->setLocalPosition({0, -rowSpacing * static_cast<float>(_lines.size()), 0});
    row->set(rank, entry, isPlayer);
    _lines.emplace_back(row);
}

}  // namespace services
