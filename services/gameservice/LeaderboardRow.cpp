/*
 * Fills one prepared leaderboard line from a rank, an entry and a flag for the player's own line.
 * reflect exposes the colours, sprites and widget references to the engine, and set then copies
 * the matching ones into the widgets, skipping a reference that is empty. The rank picks both the
 * stripe and the medal colour, so it must count from 1.
 */
#include "services/gameservice/LeaderboardRow.hpp"

#include <array>

namespace services {

namespace {
// Ordered by rank, since set indexes it with rank - 1.
constexpr std::array<engine::Color, 3> kMedalColors{{
    {1.00f, 0.78f, 0.16f, 1},  // gold
    {0.74f, 0.78f, 0.84f, 1},  // silver
    {0.85f, 0.53f, 0.30f, 1},  // bronze
}};
}  // namespace

void LeaderboardRow::reflect(engine::Reflect<LeaderboardRow>& r) {
    r.field("background", &LeaderboardRow::background).field("rankText", &LeaderboardRow::rankText);
    r.field("nameText", &LeaderboardRow::nameText).field("scoreText", &LeaderboardRow::scoreText);
    r.field("rowColor", &LeaderboardRow::rowColor).field("stripeColor", &LeaderboardRow::stripeColor);
    r.field("playerRowColor", &LeaderboardRow::playerRowColor);
    r.field("rowSprite", &LeaderboardRow::rowSprite)
        .field("playerRowSprite", &LeaderboardRow::playerRowSprite);
    r.field("inkColor", &LeaderboardRow::inkColor).field("playerInkColor", &LeaderboardRow::playerInkColor);
}

void LeaderboardRow::set(int rank, const LeaderboardEntry& entry, bool isPlayer) {
    _rank = rank;
    _isPlayer = isPlayer;
    if (engine::Image* bg = background.get()) {
        // The player test comes first: at rank 4 the player gets playerRowColor, anyone else
        // stripeColor, and rank 3 gets rowColor.
        bg->color = isPlayer ? playerRowColor : rank % 2 == 0 ? stripeColor : rowColor;
        const std::string& sprite = isPlayer ? playerRowSprite : rowSprite;
        // An empty sprite name leaves the image's current sprite in place.
        if (!sprite.empty()) bg->setSprite(sprite);
    }
    const engine::Color ink = isPlayer ? playerInkColor : inkColor;
    if (engine::Text* t = rankText.get()) {
        t->setText(std::to_string(rank));
        // Medals colour the rank text alone and win over the player's ink; rank 3 reads index 2,
        // rank 4 falls back to ink.
        t->color = rank >= 1 && rank <= 3 ? kMedalColors[static_cast<std::size_t>(rank - 1)] : ink;
    }
    if (engine::Text* t = nameText.get()) {
        t->setText(entry.name);
        t->color = ink;
    }
    if (engine::Text* t = scoreText.get()) {
        t->setText(std::to_string(entry.score));
        t->color = ink;
    }
}

}  // namespace services
