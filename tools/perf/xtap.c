// Real X input at random moments, for measuring how soon a press reaches the screen: presses a
// key (or clicks the left button at a point) every MIN..MAX ms for SECONDS, after an initial
// delay, and prints each press's CLOCK_MONOTONIC time in ms. XTest is declared here so that
// only the library, not its headers, need be installed.
//   cc -O2 -o xtap tools/perf/xtap.c -lX11 -l:libXtst.so.6
//   xtap DELAY_S SECONDS MIN_MS MAX_MS key KEYSYM | click X Y
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

extern int XTestFakeKeyEvent(Display*, unsigned int, Bool, unsigned long);
extern int XTestFakeButtonEvent(Display*, unsigned int, Bool, unsigned long);
extern int XTestFakeMotionEvent(Display*, int, int, int, unsigned long);

static double nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

static void sleepMs(double ms) {
    struct timespec t = {(time_t)(ms / 1e3), (long)((ms - (double)(time_t)(ms / 1e3) * 1e3) * 1e6)};
    nanosleep(&t, NULL);
}

int main(int argc, char** argv) {
    if (argc < 7) {
        fprintf(stderr, "usage: xtap DELAY_S SECONDS MIN_MS MAX_MS key KEYSYM | click X Y\n");
        return 2;
    }
    const double delay = atof(argv[1]) * 1e3, length = atof(argv[2]) * 1e3;
    const double lo = atof(argv[3]), hi = atof(argv[4]);
    const int click = strcmp(argv[5], "click") == 0;
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "xtap: no display\n");
        return 1;
    }
    unsigned int keycode = 0;
    if (!click) {
        keycode = XKeysymToKeycode(d, XStringToKeysym(argv[6]));
        if (!keycode) {
            fprintf(stderr, "xtap: no key %s\n", argv[6]);
            return 1;
        }
    }
    srand48((long)nowMs());
    sleepMs(delay);
    const double end = nowMs() + length;
    while (nowMs() < end) {
        if (click) {
            XTestFakeMotionEvent(d, -1, atoi(argv[6]), atoi(argv[7]), 0);
            XFlush(d);
            sleepMs(5);
        }
        const double at = nowMs();
        if (click)
            XTestFakeButtonEvent(d, 1, True, 0);
        else
            XTestFakeKeyEvent(d, keycode, True, 0);
        XFlush(d);
        printf("%.3f\n", at);
        fflush(stdout);
        sleepMs(30);
        if (click)
            XTestFakeButtonEvent(d, 1, False, 0);
        else
            XTestFakeKeyEvent(d, keycode, False, 0);
        XFlush(d);
        sleepMs(lo + drand48() * (hi - lo));
    }
    XCloseDisplay(d);
    return 0;
}
