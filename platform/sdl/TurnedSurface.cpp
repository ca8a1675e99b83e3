#include "platform/sdl/TurnedSurface.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace platform {
namespace {
void turn(double x, double y, double sine, double cosine, SDL_FPoint center, double& tx, double& ty) {
    x -= center.x;
    y -= center.y;
    tx = cosine * x - sine * y + center.x;
    ty = sine * x + cosine * y + center.y;
}
}  // namespace

bool turnedRect(int width, int height, double angle, SDL_FPoint center, SDL_Rect& rect, double& cosine,
                double& sine) {
    const int quarters = static_cast<int>(angle / 90);
    if (quarters == angle / 90) return false;
    const double radians = angle * (std::numbers::pi / 180.0);
    const double s = std::sin(radians), c = std::cos(radians);
    // The box of the corner pixels' centres.
    double x[4], y[4];
    turn(0.5, 0.5, s, c, center, x[0], y[0]);
    turn(width - 0.5, 0.5, s, c, center, x[1], y[1]);
    turn(0.5, height - 0.5, s, c, center, x[2], y[2]);
    turn(width - 0.5, height - 0.5, s, c, center, x[3], y[3]);
    const int left = static_cast<int>(std::floor(std::min(std::min(x[0], x[1]), std::min(x[2], x[3]))));
    const int right = static_cast<int>(std::ceil(std::max(std::max(x[0], x[1]), std::max(x[2], x[3]))));
    const int top = static_cast<int>(std::floor(std::min(std::min(y[0], y[1]), std::min(y[2], y[3]))));
    const int bottom = static_cast<int>(std::ceil(std::max(std::max(y[0], y[1]), std::max(y[2], y[3]))));
    rect = {left, top, right - left, bottom - top};
    // Clockwise on screen: the source is sampled the other way round.
    sine = -s;
    cosine = c;
    return true;
}

void turnSurface(const SDL_Surface* from, int width, int height, SDL_Surface* to, const SDL_Rect& rect,
                 double cosine, double sine, SDL_FPoint center, bool flipX, bool flipY) {
    struct Pixel {
        uint8_t c[4];
    };
    const int isin = static_cast<int>(sine * 65536.0), icos = static_cast<int>(cosine * 65536.0);
    const int lastX = width - 1, lastY = height - 1;
    const int cx = static_cast<int>(center.x * 65536.0), cy = static_cast<int>(center.y * 65536.0);
    constexpr int kHalf = 1 << 15;
    const int rowStep = from->pitch / 4;
    for (int y = 0; y < rect.h; ++y) {
        auto* out = reinterpret_cast<Pixel*>(static_cast<uint8_t*>(to->pixels) +
                                             static_cast<std::ptrdiff_t>(y) * to->pitch);
        std::memset(out, 0, static_cast<std::size_t>(rect.w) * 4);
        const double sx = rect.x + 0 + 0.5 - center.x;
        const double sy = rect.y + y + 0.5 - center.y;
        int sdx = static_cast<int>((icos * sx - isin * sy) + cx - kHalf);
        int sdy = static_cast<int>((isin * sx + icos * sy) + cy - kHalf);
        for (int x = 0; x < rect.w; ++x, sdx += icos, sdy += isin, ++out) {
            int dx = sdx >> 16, dy = sdy >> 16;
            if (flipX) dx = lastX - dx;
            if (flipY) dy = lastY - dy;
            if (dx <= -1 || dy <= -1 || dx >= lastX || dy >= lastY) continue;
            const auto* p = reinterpret_cast<const Pixel*>(static_cast<const uint8_t*>(from->pixels) +
                                                           static_cast<std::ptrdiff_t>(dy) * from->pitch) +
                            dx;
            Pixel c00 = p[0], c01 = p[1], c10 = p[rowStep], c11 = p[rowStep + 1];
            if (flipX) {
                std::swap(c00, c01);
                std::swap(c10, c11);
            }
            if (flipY) {
                std::swap(c00, c10);
                std::swap(c01, c11);
            }
            const int ex = sdx & 0xffff, ey = sdy & 0xffff;
            for (int k = 0; k < 4; ++k) {
                const int t1 = ((((c01.c[k] - c00.c[k]) * ex) >> 16) + c00.c[k]) & 0xff;
                const int t2 = ((((c11.c[k] - c10.c[k]) * ex) >> 16) + c10.c[k]) & 0xff;
                out->c[k] = static_cast<uint8_t>((((t2 - t1) * ey) >> 16) + t1);
            }
        }
    }
}

}  // namespace platform
