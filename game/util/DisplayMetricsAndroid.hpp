#pragma once
#include <cstdint>

namespace game {

// The physical display metrics of an Android device, read once through the Java bridge at the
// first read of any of them and never refreshed. Off Android every value is 0.
class DisplayMetricsAndroid {
public:
    static float Density();
    static int32_t DensityDPI();
    static int32_t HeightPixels();
    static int32_t WidthPixels();
    static float ScaledDensity();
    static float XDPI();
    static float YDPI();

    // The Java class whose static field "currentActivity" holds the running activity.
    static constexpr const char* kActivityClass = "org/flyingwumpet/WumpetActivity";

private:
    struct Values {
        float density = 0;
        int32_t densityDpi = 0;
        int32_t heightPixels = 0;
        int32_t widthPixels = 0;
        float scaledDensity = 0;
        float xdpi = 0;
        float ydpi = 0;
    };
    static const Values& values();
};

}  // namespace game
