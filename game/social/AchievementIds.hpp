#pragma once
#include <string>

namespace game {

// The game service's identifiers of the five achievements, read from the settings when first
// used (18 letters and digits each) and fixed from then on.
class AchievementIds {
public:
    static const std::string& RookieWumpet();
    static const std::string& WingmanWumpet();
    static const std::string& PilotWumpet();
    static const std::string& CaptainWumpet();
    static const std::string& FlyingAceWumpet();
};

}  // namespace game
