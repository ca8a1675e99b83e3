/*
 * Encodes a surface as PNG into a string through a hand-made SDL stream, then gives the finished
 * bytes to the storage. An encoding failure returns before the output file is touched.
 */
#include "platform/sdl/PngFile.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/storage/Storage.hpp"

namespace platform {
namespace {
// An SDL stream that only appends to a string.
size_t appendTo(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* out = static_cast<std::string*>(rw->hidden.unknown.data1);
    out->append(static_cast<const char*>(data), size * count);
    // SDL counts items written, not bytes.
    return count;
}
Sint64 sizeOf(SDL_RWops* rw) { return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size()); }
Sint64 seekNowhere(SDL_RWops* rw, Sint64 offset, int whence) {
    // The encoder only asks where it is; it never moves back.
    if (offset == 0 && whence == RW_SEEK_CUR) return sizeOf(rw);
    // Writes only append, so the current position and the end are both the string's size.
    if (offset == 0 && whence == RW_SEEK_END) return sizeOf(rw);
    return SDL_SetError("seek not supported");
}
size_t readNothing(SDL_RWops*, void*, size_t, size_t) { return 0; }
// Frees only the stream; the string belongs to writePngFile.
int closeStream(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}
}  // namespace

engine::Result<void> writePngFile(SDL_Surface* surface, const std::string& file) {
    std::string bytes;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return engine::fail(std::string("cannot encode the picture: ") + SDL_GetError());
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &bytes;
    rw->size = sizeOf;
    rw->seek = seekNowhere;
    rw->read = readNothing;
    rw->write = appendTo;
    rw->close = closeStream;
    // The 1 makes SDL_image close the stream, so rw must not be used afterwards.
    if (IMG_SavePNG_RW(surface, rw, 1) != 0)
        return engine::fail(std::string("cannot encode the picture: ") + IMG_GetError());
    return engine::Storage::writeOutputFile(file, bytes);
}

}  // namespace platform
