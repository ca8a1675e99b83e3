#pragma once

namespace game {

// Every sound of the game; the values index the clip table and never change.
enum class AudioIds {
    introMusic = 0,
    introSting = 1,
    engineStart = 2,
    engineLoop = 3,
    engineTrouble = 4,
    engineRev = 5,
    planeCrash = 6,
    gasp1 = 7,
    gasp2 = 8,
    gasp3 = 9,
    laugh = 10,
    wow = 11,
    oh = 12,
    goOn = 13,
    tinkle = 14,
    tinkleLoop = 15,
    death1 = 16,
    death2 = 17,
    blast = 18,
    groan = 19,
    grumble1 = 20,
    grumble2 = 21,
    helloLaugh1 = 22,
    helloLaugh2 = 23,
    helloLaugh3 = 24,
    mumble = 25,
    mumble2 = 26,
    namesTobbin = 27,
    wumpet = 28,
    // Run feedback: a point scored, a new best, an achievement toast, one tick of the 3-2-1.
    point = 29,
    newBest = 30,
    achievement = 31,
    countdown = 32,
};

inline constexpr int kAudioIdCount = 33;

// Resource path of each clip, in enumeration order (note the irregular ones: "Audio/grumble"
// for grumble1, "Audio/go-on." for goOn).
inline constexpr const char* kAudioPaths[kAudioIdCount] = {
    "Audio/intromusic",    "Audio/introsting",   "Audio/enginestart_AM", "Audio/engineloop4",
    "Audio/enginetrouble2", "Audio/enginerev2",  "Audio/planecrash_AM",  "Audio/gasp1",
    "Audio/gasp2",         "Audio/gasp3",        "Audio/laugh",          "Audio/wow",
    "Audio/oh",            "Audio/go-on.",       "Audio/tinkle",         "Audio/tinkleloop",
    "Audio/death1",        "Audio/death2",       "Audio/blast",          "Audio/groan",
    "Audio/grumble",       "Audio/grumble2",     "Audio/hellolaugh1",    "Audio/hellolaugh2",
    "Audio/hellolaugh3",   "Audio/mumble",       "Audio/mumble2",        "Audio/namestobbin",
    "Audio/wumpet",        "Audio/Point",        "Audio/NewBest",        "Audio/Achievement",
    "Audio/Countdown",
};

}  // namespace game
