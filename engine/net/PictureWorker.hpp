#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/net/Picture.hpp"
#include "engine/net/PictureDecoder.hpp"
#include "engine/render/PictureSprite.hpp"
#include "engine/routine/Routine.hpp"

namespace engine {

// A picture being decoded off the main thread. Once done it holds what the worker made: the
// decoded picture's size and the pixels of the asked rectangle at the art scale, or why there
// is no picture. It becomes done on the main thread, inside Http::poll, like a download.
class PendingPicture {
public:
    bool isDone() const { return _done; }
    // The decode's outcome: the whole picture's size, or the failure.
    const Result<PictureSize>& whole() const { return _whole; }
    // The rectangle's pixels (empty when it does not lie inside the picture), taken out.
    std::shared_ptr<const PictureSprite> takeSprite();

private:
    friend class PictureWorker;
    bool _done = false;
    Result<PictureSize> _whole = fail("not decoded yet");
    Picture _pixels;
    float _scale = 1;
};

using PendingPicturePtr = std::shared_ptr<PendingPicture>;

// Decodes pictures and cuts them to the size they are drawn at on a low-priority thread of its
// own, so that no frame waits for a decoder; the main thread takes the pixels and the renderer
// makes their texture. A picture nobody waits for any more is not decoded. What is made is
// handed over at the next poll; when told to wait (a headless run, which must replay exactly,
// and tests) the poll first waits for everything asked before it, so a picture takes one frame
// whatever the machine is busy with. Without threads (a browser build without shared memory)
// the work is done in the call.
class PictureWorker {
public:
    // Decodes `bytes` as PictureDecoder::decodeChecked does and keeps `source` at the art scale
    // of the screen now (screen pixels per art pixel, at most 1).
    static PendingPicturePtr decode(std::vector<uint8_t> bytes, PixelRect source);
    // The same at a given scale.
    static PendingPicturePtr decode(std::vector<uint8_t> bytes, PixelRect source, float scale);
    // Hands what the thread has made to its pictures (main thread, from Http::poll).
    static void poll();
    // Whether a poll first waits for every picture asked before it (the default), or hands
    // over only what is ready (a window, whose frames must not wait).
    static void setWaitEachFrame(bool wait);
    // Nothing queued, being decoded or waiting to be handed over (tests).
    static bool idle();

private:
    friend struct PictureJob;
    static void make(const PendingPicturePtr& target, std::span<const uint8_t> bytes, PixelRect source,
                     float scale, const PictureDecoder* decoder);
};

// co_await waitForPicture(p): resumes in the first frame after the picture was made.
inline WaitUntil waitForPicture(PendingPicturePtr picture) {
    return waitUntil([p = std::move(picture)] { return p->isDone(); });
}

}  // namespace engine
