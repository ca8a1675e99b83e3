/*
 * Reads the display metrics of an Android device through JNI and hands them out as plain numbers.
 * The getters all go through values(), whose function-local static runs the Java calls once, on
 * whichever thread asks first, and keeps the result for the life of the process. With no Java
 * environment, or off Android, the zero defaults of Values are kept in the same way.
 */
#include "game/util/DisplayMetricsAndroid.hpp"

#ifdef __ANDROID__
#include <jni.h>
#endif

namespace game {
namespace {
#ifdef __ANDROID__
// Finds the JNIEnv of the calling thread, since each one belongs to a single thread and cannot be
// shared. Null means no Java VM or no environment, which values() checks for.
JNIEnv* javaEnvironment() {
    JavaVM* vm = nullptr;
    jsize count = 0;
    if (JNI_GetCreatedJavaVMs(&vm, 1, &count) != JNI_OK || count < 1) return nullptr;
    JNIEnv* env = nullptr;
    // A thread started in native code has no environment until it is attached; GetEnv reports that
    // as JNI_EDETACHED.
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_EDETACHED)
        vm->AttachCurrentThread(&env, nullptr);
    return env;
}
#endif
}  // namespace

const DisplayMetricsAndroid::Values& DisplayMetricsAndroid::values() {
    static const Values v = [] {
        Values r;
#ifdef __ANDROID__
        JNIEnv* env = javaEnvironment();
        if (!env) return r;
        jclass playerClass = env->FindClass(kActivityClass);
        jclass metricsClass = env->FindClass("android/util/DisplayMetrics");
        // An empty DisplayMetrics made here; getMetrics fills it in further down, so its fields
        // are read only after that call.
        jobject metrics = env->NewObject(metricsClass, env->GetMethodID(metricsClass, "<init>", "()V"));
        jobject activity = env->GetStaticObjectField(
            playerClass, env->GetStaticFieldID(playerClass, "currentActivity", "Landroid/app/Activity;"));
        jobject windowManager = env->CallObjectMethod(
            activity, env->GetMethodID(env->GetObjectClass(activity), "getWindowManager",
                                       "()Landroid/view/WindowManager;"));
        jobject display = env->CallObjectMethod(
            windowManager, env->GetMethodID(env->GetObjectClass(windowManager), "getDefaultDisplay",
                                            "()Landroid/view/Display;"));
        env->CallVoidMethod(
            display,
            env->GetMethodID(env->GetObjectClass(display), "getMetrics", "(Landroid/util/DisplayMetrics;)V"),
            metrics);
        r.density = env->GetFloatField(metrics, env->GetFieldID(metricsClass, "density", "F"));
        r.densityDpi = env->GetIntField(metrics, env->GetFieldID(metricsClass, "densityDpi", "I"));
        r.heightPixels = env->GetIntField(metrics, env->GetFieldID(metricsClass, "heightPixels", "I"));
        r.widthPixels = env->GetIntField(metrics, env->GetFieldID(metricsClass, "widthPixels", "I"));
        r.scaledDensity = env->GetFloatField(metrics, env->GetFieldID(metricsClass, "scaledDensity", "F"));
        r.xdpi = env->GetFloatField(metrics, env->GetFieldID(metricsClass, "xdpi", "F"));
        r.ydpi = env->GetFloatField(metrics, env->GetFieldID(metricsClass, "ydpi", "F"));
        env->DeleteLocalRef(display);
        env->DeleteLocalRef(windowManager);
        env->DeleteLocalRef(activity);
        env->DeleteLocalRef(metrics);
        env->DeleteLocalRef(metricsClass);
        env->DeleteLocalRef(playerClass);
#endif
        return r;
    }();
    return v;
}

float DisplayMetricsAndroid::Density() {
    return values().density;
}
int32_t DisplayMetricsAndroid::DensityDPI() {
    return values().densityDpi;
}
int32_t DisplayMetricsAndroid::HeightPixels() {
    return values().heightPixels;
}
int32_t DisplayMetricsAndroid::WidthPixels() {
    return values().widthPixels;
}
float DisplayMetricsAndroid::ScaledDensity() {
    return values().scaledDensity;
}
float DisplayMetricsAndroid::XDPI() {
    return values().xdpi;
}
float DisplayMetricsAndroid::YDPI() {
    return values().ydpi;
}

}  // namespace game
