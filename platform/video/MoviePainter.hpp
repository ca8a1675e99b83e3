#pragma once
#include <SDL.h>
#include <SDL_ttf.h>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl/SdlHandles.hpp"
#include "platform/video/FfmpegMoviePlayer.hpp"

namespace platform {

// Draws the movie that has the screen with one SDL renderer: the background, the picture
// scaled as the movie's options ask (letterboxed by default), and the controls in the game's
// look (its round buttons, a seek bar, the elapsed and total time in its title font), or a
// spinner while the movie opens. Textures belong to the renderer; one painter per renderer.
class MoviePainter {
public:
    // `targetFormat`: the pixel format of the surface a software renderer draws into, when it
    // has no window to tell (0: the window's).
    explicit MoviePainter(SDL_Renderer* renderer, Uint32 targetFormat = 0);
    ~MoviePainter();
    MoviePainter(const MoviePainter&) = delete;
    MoviePainter& operator=(const MoviePainter&) = delete;

    // Draws the player's screen over the whole output (nothing is presented).
    void draw(const FfmpegMoviePlayer& player, int width, int height, double wallSeconds);
    // Where the picture goes for a movie of this size on this screen (exposed for tests).
    static SDL_FRect pictureRect(engine::MovieScaling scaling, double movieWidth, double movieHeight,
                                 int width, int height);

private:
    SDL_Texture* sprite(const std::string& resourcePath);
    SDL_Texture* text(const std::string& value, int pixels, int& w, int& h);
    void uploadFrame(const VideoFrame& frame, uint64_t serial);
    void drawControls(const FfmpegMoviePlayer& player, int width, int height);
    void fillCircle(float cx, float cy, float r, SDL_Color color);
    void fillRoundBar(float left, float right, float y, float thickness, SDL_Color color);
    void drawSprite(const std::string& resourcePath, float cx, float cy, float size, float angle = 0);

    SDL_Renderer* _renderer;
    TexturePtr _picture;
    int _pictureWidth = 0, _pictureHeight = 0;
    // On SDL's software renderer the picture is converted to the screen's own format as it is
    // uploaded: a YUV texture is kept as ARGB, whose scaled copy to the screen went through a
    // temporary of the screen's size (8 MB a frame fullscreen). 0 elsewhere: the GPU converts.
    Uint32 _rgbFormat = 0;
    uint64_t _uploadedSerial = 0;
    struct Sprite {
        std::string path;
        TexturePtr texture;
    };
    std::vector<Sprite> _sprites;
    FontPtr _font;
    int _fontPixels = 0;
    struct Text {
        std::string value;
        int pixels;
        TexturePtr texture;
        int w, h;
    };
    std::vector<Text> _texts;  // a few recent strings: the clock changes once a second
    std::vector<SDL_Vertex> _vertices;
    bool _ttfStarted = false;
};

}  // namespace platform
