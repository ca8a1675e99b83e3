#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Result.hpp"

struct AVPacket;

namespace platform {

struct FfmpegLibrary;

// One decoded picture: I420 planes without padding (chroma planes half size, rounded up), one
// after the other in one buffer, as SDL_ConvertPixels reads IYUV.
struct VideoFrame {
    double pts = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    int chromaWidth() const { return (width + 1) / 2; }
    std::size_t lumaBytes() const {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    }
    std::size_t chromaBytes() const {
        return static_cast<std::size_t>(chromaWidth()) * static_cast<std::size_t>((height + 1) / 2);
    }
    const uint8_t* y() const { return pixels.data(); }
    const uint8_t* u() const { return pixels.data() + lumaBytes(); }
    const uint8_t* v() const { return pixels.data() + lumaBytes() + chromaBytes(); }
};

// Interleaved signed 16-bit samples at this rate and channel count.
struct AudioFormat {
    int rate = 44100;
    int channels = 2;
};

// Opens an MP4/MOV movie and decodes it on a thread of its own, ahead of the viewer by a
// bounded amount: pictures (H.264 or MPEG-4 Visual, at most 4096 on a side) into a frame
// queue, AAC sound resampled to the given format into a sample queue. The open is locked
// down, as the address comes from downloaded data: only the MOV/MP4 demuxer (no playlist or
// concat format, no external data references), only the protocols the address needs
// ("https,tls,tcp", "http,tcp" or "file"), and https verifies the server's certificate.
// Queue calls may come from the main thread and the sound thread.
class MovieDecoder {
public:
    struct Source {
        std::string url;     // https://, http:// or file://
        std::string caFile;  // trusted for https instead of the system's store when set
        long timeoutSeconds = 10;
    };
    enum class State { Opening, Ready, Failed };

    MovieDecoder();
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    void start(Source source, AudioFormat audio);

    // Ready once the first picture is decoded; Failed with an error otherwise.
    State state() const;
    std::string error() const;
    // After Ready.
    int width() const { return _width; }
    int height() const { return _height; }
    double pixelAspect() const { return _pixelAspect; }
    double duration() const { return _duration; }
    bool hasAudio() const { return _hasAudio; }
    // A remark on the open worth one log line ("sound skipped: ..."), or empty.
    std::string note() const;

    // The picture due next, if any is decoded.
    std::optional<double> nextFramePts() const;
    std::size_t framesQueued() const;
    std::unique_ptr<VideoFrame> popFrame();
    // Gives a shown frame's buffers back for reuse.
    void recycle(std::unique_ptr<VideoFrame> frame);

    // Copies up to `frames` sample frames; `endPts` becomes the movie time just after the
    // last one copied. Returns the number copied (0 when none is decoded yet).
    std::size_t readAudio(int16_t* out, std::size_t frames, double& endPts);
    // Throws away sound before the given movie time (no sound device).
    void dropAudioBefore(double pts);
    double audioQueuedSeconds() const;

    // The whole movie is decoded and every picture and sample has been taken.
    bool finished() const;
    // Decoding reached the end of the file (queued pictures and samples may remain).
    bool endOfFile() const;
    // Restarts decoding at the picture shown at `seconds`; queued pictures and sound go.
    void seek(double seconds);
    // Waits until a picture after `pts` is queued, the end is reached, or decoding failed.
    void waitForFrameAfter(double pts, std::chrono::milliseconds limit);
    void waitUntilOpened(std::chrono::milliseconds limit);

    // The FFmpeg open whitelist an address needs; empty for schemes a movie may not use.
    static std::string protocolsFor(const std::string& url);

private:
    struct Codecs;
    void run();
    void decode();
    engine::Result<void> open();
    bool sendVideo(AVPacket* packet);  // false once stopped
    bool decodeVideo(bool flush);
    void decodeAudio(bool flush);
    void pushFrame(const void* avFrame);
    void pushAudio(const void* avFrame);
    void performSeek(double seconds);
    // The caller holds _mutex (and is the decoder's thread, which alone owns the packets).
    bool wantsMore() const;
    bool wantsPicture() const;
    std::size_t framesAhead() const;
    double audioSecondsQueued() const;
    static int interrupted(void* self);

    Source _source;
    AudioFormat _audioFormat;
    std::unique_ptr<Codecs> _codecs;
    std::unique_ptr<FfmpegLibrary> _av;  // loaded and unloaded by the decoder's thread
    std::thread _thread;
    std::atomic<bool> _stop{false};

    mutable std::mutex _mutex;
    std::condition_variable _wakeDecoder;
    mutable std::condition_variable _produced;
    State _state = State::Opening;
    std::string _error;
    std::string _note;
    bool _endOfFile = false;
    std::optional<double> _seekRequest;
    uint64_t _framesDecoded = 0;
    std::deque<std::unique_ptr<VideoFrame>> _frames;
    std::vector<std::unique_ptr<VideoFrame>> _spareFrames;
    struct AudioChunk {
        double pts = 0;
        std::size_t offset = 0;  // samples already taken
        std::vector<int16_t> samples;
    };
    std::deque<AudioChunk> _audio;
    std::size_t _audioSamples = 0;  // queued, not yet taken
    double _discardBefore = -1;     // after a seek: output starts at this movie time

    int _width = 0;
    int _height = 0;
    double _pixelAspect = 1;
    double _duration = 0;
    bool _hasAudio = false;
};

}  // namespace platform
