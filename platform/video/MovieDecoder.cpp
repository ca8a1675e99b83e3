/*
 * Decodes a movie on one thread of its own and hands pictures and sound to callers through queues.
 * start() launches that thread, which loads FFmpeg, opens the address and then loops, each pass
 * doing one thing: a jump, a waiting picture, the final flush or the reading of one packet. The
 * decoder's thread alone touches the FFmpeg state; the queues, the state and the seek request are
 * shared under _mutex. Callers taking pictures or sound wake the decoder, and new pictures, the
 * end or a failure wake callers waiting on _produced.
 */
#include "platform/video/MovieDecoder.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/net/Url.hpp"

#include "engine/core/Threads.hpp"
#include "platform/video/FfmpegLibrary.hpp"

namespace platform {
namespace {
using namespace std::chrono_literals;

constexpr int kMaxSide = 4096;            // the picture cap of the HTTP client, for movies too
// Pictures are decoded just ahead of the viewer, within a byte budget (six at 640x360, a third
// of a megabyte each) and never fewer than three. The sound is read further ahead: the picture
// packets read on the way wait compressed (a few kilobytes each) until their turn comes.
constexpr std::size_t kPictureBytesAhead = 2u << 20;
// Large pictures end up here: 1920x1080 takes 3110400 bytes, the budget divided by that is 0, and
// the clamp in framesAhead() raises it to 3.
constexpr std::size_t kFramesAheadMin = 3;
// Small pictures end up here: 320x240 takes 115200 bytes, so the budget would hold 18 and the
// clamp cuts it to 8.
constexpr std::size_t kFramesAheadMax = 8;
constexpr std::size_t kFramesLimit = 90;     // never more, however the file interleaves
constexpr std::size_t kPacketsLimit = 300;   // compressed pictures waiting: ten seconds at 30 a second
// Seconds of sound decoded ahead.
constexpr double kAudioAhead = 0.5;
// With this much sound queued no further packet is read; only picture packets already waiting are
// still decoded.
constexpr double kAudioLimit = 6.0;
constexpr int kMaxBadPackets = 64;  // undecodable packets before the first picture

std::string averror(const FfmpegLibrary& av, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av.av_strerror(code, text, sizeof text);
    return text;
}

// linesize is the distance in bytes between the starts of two rows. It can exceed the width, as
// FFmpeg pads rows, or be negative for a picture stored bottom-up, hence the signed arithmetic on
// the source. The output rows follow each other without gaps.
void copyPlane(uint8_t* out, const uint8_t* src, int linesize, int width, int height) {
    for (int row = 0; row < height; ++row)
        std::memcpy(out + static_cast<std::size_t>(row) * static_cast<std::size_t>(width),
                    src + static_cast<std::ptrdiff_t>(row) * linesize, static_cast<std::size_t>(width));
}
}  // namespace

// Owns everything allocated through FFmpeg, so an open() that gives up half-way needs no cleanup
// of its own: the destructor frees whatever was reached. Only the decoder's thread uses it.
struct MovieDecoder::Codecs {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    int videoStream = -1;
    int audioStream = -1;
    // Seconds per timestamp tick of the stream: with a time base of 1/90000, a timestamp of 180000
    // means 2 seconds.
    double videoTimeBase = 0;
    double audioTimeBase = 0;
    double startTime = 0;  // movie time 0 in seconds of the streams
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* converted = nullptr;
    // Picture packets read but not yet decoded, oldest first, and emptied shells for reuse.
    std::deque<AVPacket*> pending;
    std::vector<AVPacket*> shells;
    bool readEnd = false;  // no more packets: the file's end or a read error (readError)
    int readError = 0;
    int badPackets = 0;
    FfmpegLibrary av;  // a copy: good for as long as the process

    // Without a loaded library there are no functions to call, and open() has then allocated
    // nothing. FFmpeg's free functions accept null pointers, so members that were not reached need
    // no test.
    ~Codecs() {
        if (!av.loaded) return;
        for (AVPacket* p : pending)
            av.av_packet_free(&p);
        for (AVPacket* p : shells)
            av.av_packet_free(&p);
        av.av_frame_free(&converted);
        av.av_frame_free(&frame);
        av.av_packet_free(&packet);
        av.swr_free(&resampler);
        av.sws_freeContext(scaler);
        av.avcodec_free_context(&audio);
        av.avcodec_free_context(&video);
        av.avformat_close_input(&format);
    }
};

MovieDecoder::MovieDecoder() = default;

// _stop makes interrupted() abort a blocking read, so the join need not wait for the network
// timeout. Taking the mutex once puts the change either before the decoder tests its wait
// condition or after it has gone to sleep; without that the wake-up could fall in between and be
// lost.
MovieDecoder::~MovieDecoder() {
    _stop = true;
    { std::lock_guard lock(_mutex); }
    _wakeDecoder.notify_all();
    if (_thread.joinable()) _thread.join();
}

// FFmpeg checks each nested layer against the list, so https needs tls and tcp named as well. An
// address that does not parse gives the empty string too, which open() refuses.
std::string MovieDecoder::protocolsFor(const std::string& url) {
    const auto u = engine::Url::parse(url);
    if (!u) return {};
    if (u->scheme == "https") return "https,tls,tcp";
    if (u->scheme == "http") return "http,tcp";
    if (u->scheme == "file") return "file";
    return {};
}

// For one call per object: assigning to a _thread that is still joinable would end the process.
// The members are set before the thread exists, so it reads them without the lock.
void MovieDecoder::start(Source source, AudioFormat audio) {
    _av = std::make_unique<FfmpegLibrary>();
    _source = std::move(source);
    _audioFormat = audio;
    _thread = std::thread([this] {
        engine::nameThisThread("movie");
        run();
    });
}

MovieDecoder::State MovieDecoder::state() const {
    std::lock_guard lock(_mutex);
    return _state;
}

std::string MovieDecoder::error() const {
    std::lock_guard lock(_mutex);
    return _error;
}

std::string MovieDecoder::note() const {
    std::lock_guard lock(_mutex);
    return _note;
}

// FFmpeg calls this during blocking input and output; a result other than 0 makes the operation
// fail. self is the decoder that open() registered.
int MovieDecoder::interrupted(void* self) {
    return static_cast<MovieDecoder*>(self)->_stop.load() ? 1 : 0;
}

// Opens the container, then the picture decoder, then the sound decoder with its resampler.
// Trouble with the picture fails the open, trouble with the sound only leaves a note and the movie
// plays silent. The results are published under the lock at the end, while the state stays Opening
// until pushFrame() queues a first picture.
engine::Result<void> MovieDecoder::open() {
    if (!_av->loaded) return engine::fail("no movie decoder: " + _av->error);
    const std::string protocols = protocolsFor(_source.url);
    if (protocols.empty()) return engine::fail("not a movie address");
    std::string target = _source.url;
    if (protocols == "file") {
        const auto path = engine::Url::toPath(_source.url);
        if (!path) return engine::fail("not a local file address");
        // The explicit prefix keeps a ':' in the path from naming another protocol.
        target = "file:" + path->string();
    }
    auto& c = *_codecs;
    // The context is allocated here rather than by avformat_open_input, so the interrupt callback
    // is in place before the first connection. If that call fails it frees the context and nulls
    // the pointer, which leaves nothing for ~Codecs to close.
    c.format = _av->avformat_alloc_context();
    c.format->interrupt_callback = AVIOInterruptCB{&MovieDecoder::interrupted, this};
    AVDictionary* options = nullptr;
    _av->av_dict_set(&options, "protocol_whitelist", protocols.c_str(), 0);
    _av->av_dict_set(&options, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2", 0);
    _av->av_dict_set(&options, "codec_whitelist", "h264,mpeg4,aac", 0);
    _av->av_dict_set(&options, "enable_drefs", "0", 0);
    _av->av_dict_set(&options, "use_absolute_path", "0", 0);
    if (protocols != "file") {
        // The option counts microseconds: 10 seconds become 10000000.
        _av->av_dict_set(&options, "rw_timeout", std::to_string(_source.timeoutSeconds * 1000000L).c_str(),
                         0);
        _av->av_dict_set(&options, "reconnect", "0", 0);
    }
    if (protocols == "https,tls,tcp") {
        _av->av_dict_set(&options, "tls_verify", "1", 0);
        if (!_source.caFile.empty()) _av->av_dict_set(&options, "ca_file", _source.caFile.c_str(), 0);
    }
    // Naming the demuxer skips the guessing of the format from the content.
    const AVInputFormat* mov = _av->av_find_input_format("mov");
    int r = _av->avformat_open_input(&c.format, target.c_str(), mov, &options);
    // The open call leaves the options it did not use in the dictionary, so it has to be freed on
    // success and on failure.
    _av->av_dict_free(&options);
    if (r < 0) return engine::fail("cannot open: " + averror(*_av, r));
    if ((r = _av->avformat_find_stream_info(c.format, nullptr)) < 0)
        return engine::fail("cannot read the streams: " + averror(*_av, r));

    const AVCodec* videoCodec = nullptr;
    c.videoStream = _av->av_find_best_stream(c.format, AVMEDIA_TYPE_VIDEO, -1, -1, &videoCodec, 0);
    if (c.videoStream < 0 || !videoCodec) return engine::fail("no picture stream");
    AVStream* vs = c.format->streams[c.videoStream];
    if (vs->codecpar->codec_id != AV_CODEC_ID_H264 && vs->codecpar->codec_id != AV_CODEC_ID_MPEG4)
        return engine::fail(std::string("picture format ") + _av->avcodec_get_name(vs->codecpar->codec_id) +
                            " is neither H.264 nor MPEG-4");
    // Tested before the decoder is created, so an oversized header allocates no pictures.
    // pushFrame() tests again, as a frame's own size can differ from the container's.
    if (vs->codecpar->width <= 0 || vs->codecpar->height <= 0 || vs->codecpar->width > kMaxSide ||
        vs->codecpar->height > kMaxSide)
        return engine::fail("picture size " + std::to_string(vs->codecpar->width) + "x" +
                            std::to_string(vs->codecpar->height) + " is outside 1..4096");
    c.video = _av->avcodec_alloc_context3(videoCodec);
    _av->avcodec_parameters_to_context(c.video, vs->codecpar);
    // A second thread only for pictures too big for one to decode at the frame rate: each
    // thread of FFmpeg's keeps pictures of its own in flight.
    c.video->thread_count = vs->codecpar->width * vs->codecpar->height > 1280 * 720 ? 2 : 1;
    AVDictionary* codecOptions = nullptr;
    _av->av_dict_set(&codecOptions, "codec_whitelist", "h264,mpeg4", 0);
    r = _av->avcodec_open2(c.video, videoCodec, &codecOptions);
    _av->av_dict_free(&codecOptions);
    if (r < 0) return engine::fail("cannot start the picture decoder: " + averror(*_av, r));
    c.videoTimeBase = av_q2d(vs->time_base);
    // The container gives its start in microseconds. Subtracting it from the timestamps makes the
    // movie begin near 0 even when the streams start later.
    c.startTime = c.format->start_time != AV_NOPTS_VALUE
                      ? static_cast<double>(c.format->start_time) / AV_TIME_BASE
                      : 0.0;

    const AVCodec* audioCodec = nullptr;
    c.audioStream = _av->av_find_best_stream(c.format, AVMEDIA_TYPE_AUDIO, -1, c.videoStream, &audioCodec, 0);
    std::string note;
    if (c.audioStream >= 0 && audioCodec) {
        AVStream* as = c.format->streams[c.audioStream];
        if (as->codecpar->codec_id != AV_CODEC_ID_AAC) {
            note = std::string("sound skipped: ") + _av->avcodec_get_name(as->codecpar->codec_id) +
                   " is not AAC";
            c.audioStream = -1;
        } else {
            c.audio = _av->avcodec_alloc_context3(audioCodec);
            _av->avcodec_parameters_to_context(c.audio, as->codecpar);
            AVChannelLayout outLayout;
            _av->av_channel_layout_default(&outLayout, _audioFormat.channels);
            // The order matters: the decoder must be open before the resampler is set up from its
            // channel layout, sample format and rate, and swr_init comes last. The first failure
            // skips the rest.
            if (_av->avcodec_open2(c.audio, audioCodec, nullptr) < 0 ||
                _av->swr_alloc_set_opts2(&c.resampler, &outLayout, AV_SAMPLE_FMT_S16, _audioFormat.rate,
                                         &c.audio->ch_layout, c.audio->sample_fmt, c.audio->sample_rate, 0,
                                         nullptr) < 0 ||
                _av->swr_init(c.resampler) < 0) {
                note = "sound skipped: its decoder cannot start";
                // This also nulls c.audio, which decodeAudio() and performSeek() test before
                // touching the sound decoder.
                _av->avcodec_free_context(&c.audio);
                c.audioStream = -1;
            }
            _av->av_channel_layout_uninit(&outLayout);
            c.audioTimeBase = av_q2d(as->time_base);
        }
    } else {
        c.audioStream = -1;
    }
    // The demuxer then drops the packets of unused streams itself, so they do not pass through the
    // decode loop.
    for (unsigned i = 0; i < c.format->nb_streams; ++i)
        if (static_cast<int>(i) != c.videoStream && static_cast<int>(i) != c.audioStream)
            c.format->streams[i]->discard = AVDISCARD_ALL;

    c.packet = _av->av_packet_alloc();
    c.frame = _av->av_frame_alloc();
    c.converted = _av->av_frame_alloc();

    const AVRational sar = _av->av_guess_sample_aspect_ratio(c.format, vs, nullptr);
    // A caller that has seen Ready through state() took this same mutex later, so the plain
    // getters for size, aspect and duration then read finished values.
    std::lock_guard lock(_mutex);
    _width = vs->codecpar->width;
    _height = vs->codecpar->height;
    // An unknown aspect comes as 0/1 and counts as square pixels.
    _pixelAspect = sar.num > 0 && sar.den > 0 ? av_q2d(sar) : 1.0;
    _duration =
        c.format->duration != AV_NOPTS_VALUE ? static_cast<double>(c.format->duration) / AV_TIME_BASE : 0;
    _hasAudio = c.audioStream >= 0;
    _note = note;
    return {};
}

void MovieDecoder::run() {
    // Loading takes tens of milliseconds no frame waits for; nothing of FFmpeg's outlives it.
    *_av = FfmpegLibrary::open();
    decode();
    // The codecs go before the library closes, because their destructor calls into it.
    _codecs.reset();
    _av->close();
}

// The order of the branches is the priority: a jump first, then the oldest waiting picture, then
// the flush after the last packet, and reading only when none of these applies. Each pass tests
// the wait condition again, so no branch can run far past the limits.
void MovieDecoder::decode() {
    _codecs = std::make_unique<Codecs>();
    _codecs->av = *_av;
    if (auto opened = open(); !opened) {
        {
            std::lock_guard lock(_mutex);
            _state = State::Failed;
            _error = opened.error();
        }
        _produced.notify_all();
        return;
    }
    auto& c = *_codecs;
    while (!_stop) {
        std::optional<double> seekTo;
        bool pictureWanted = false;
        {
            std::unique_lock lock(_mutex);
            _wakeDecoder.wait(lock, [this] { return _stop || _seekRequest || wantsMore(); });
            if (_stop) break;
            // Clearing the request lets pushFrame() and pushAudio() accept output again. A jump
            // asked for while this one is carried out sets it anew and is served on the next pass.
            seekTo = std::exchange(_seekRequest, std::nullopt);
            pictureWanted = wantsPicture();
        }
        if (seekTo) {
            performSeek(*seekTo);
            continue;
        }
        if (pictureWanted && !c.pending.empty()) {
            AVPacket* packet = c.pending.front();
            c.pending.pop_front();
            const bool going = sendVideo(packet);
            // The emptied packet goes back before the stop test, so the destructor finds and frees
            // it either way.
            c.shells.push_back(packet);
            if (!going) break;
        } else if (c.readEnd) {
            if (!pictureWanted) continue;
            // Every packet is decoded: the decoder gives up the pictures it still holds.
            decodeVideo(true);
            std::lock_guard lock(_mutex);
            // A jump asked for during the flush is not lost: finished() and waitForFrameAfter()
            // look at _seekRequest too, and performSeek() clears this flag.
            _endOfFile = true;
            if (_framesDecoded == 0 && _state == State::Opening) {
                _state = State::Failed;
                _error = c.readError == AVERROR_EOF ? "no picture could be decoded"
                                                    : "cannot read: " + averror(*_av, c.readError);
            }
            _produced.notify_all();
            continue;
        } else if (const int r = _av->av_read_frame(c.format, c.packet); r < 0) {
            // Stopping aborts the read through interrupted(), which shows up here as an error and
            // must not be taken for the end of the movie.
            if (_stop) break;
            // The end, or a read error part-way: what was read still plays.
            decodeAudio(true);
            c.readEnd = true;
            c.readError = r;
            continue;
        } else if (c.packet->stream_index == c.videoStream) {
            // A packet may go straight to the decoder only when none waits before it, since
            // pictures must be decoded in file order. Otherwise it was read on the way to more
            // sound and is kept compressed.
            if (pictureWanted && c.pending.empty()) {
                if (!sendVideo(c.packet)) break;
            } else {
                AVPacket* kept = nullptr;
                if (!c.shells.empty()) {
                    kept = c.shells.back();
                    c.shells.pop_back();
                } else {
                    kept = _av->av_packet_alloc();
                }
                if (kept) {
                    // Hands over the data without copying it and leaves c.packet blank for the
                    // next read.
                    _av->av_packet_move_ref(kept, c.packet);
                    c.pending.push_back(kept);
                } else {
                    _av->av_packet_unref(c.packet);
                }
            }
        } else if (c.packet->stream_index == c.audioStream) {
            // A sound packet the decoder refuses is skipped, leaving a gap in the sound but not
            // ending the movie.
            if (_av->avcodec_send_packet(c.audio, c.packet) == 0) decodeAudio(false);
            _av->av_packet_unref(c.packet);
        } else {
            _av->av_packet_unref(c.packet);
        }
        // _framesDecoded is written by this thread alone, so it can be read here without the lock.
        // Once one picture has been queued, bad packets no longer end the movie.
        if (_framesDecoded == 0 && c.badPackets > kMaxBadPackets) {
            std::lock_guard lock(_mutex);
            _state = State::Failed;
            _error = "the pictures cannot be decoded";
            _produced.notify_all();
            break;
        }
    }
}

// The packet's data is released whether or not the decoder took it; the packet itself stays with
// the caller, who can reuse it. Draining the decoder each time keeps it ready to accept the next
// packet.
bool MovieDecoder::sendVideo(AVPacket* packet) {
    auto& c = *_codecs;
    if (_av->avcodec_send_packet(c.video, packet) < 0) ++c.badPackets;
    _av->av_packet_unref(packet);
    return decodeVideo(false);
}

// At 640x360 a picture takes 640 * 360 * 3 / 2 = 345600 bytes, and 2097152 / 345600 gives 6. The
// lower bound of 1 keeps the division valid while the size is still 0 before the open.
std::size_t MovieDecoder::framesAhead() const {
    const std::size_t bytes = std::max<std::size_t>(
        1, static_cast<std::size_t>(_width) * static_cast<std::size_t>(std::max(_height, 1)) * 3 / 2);
    return std::clamp(kPictureBytesAhead / bytes, kFramesAheadMin, kFramesAheadMax);
}

// A movie without sound reports exactly kAudioAhead, so the tests for too little sound fail and
// only pictures drive the reading.
double MovieDecoder::audioSecondsQueued() const {
    return _hasAudio ? static_cast<double>(_audioSamples) /
                           (static_cast<double>(_audioFormat.rate) * _audioFormat.channels)
                     : kAudioAhead;
}

bool MovieDecoder::wantsPicture() const {
    if (_frames.size() < framesAhead()) return true;
    // Sound far behind its pictures in the file: decoding the waiting pictures lets reading go on.
    return _codecs->pending.size() >= kPacketsLimit && audioSecondsQueued() < kAudioAhead &&
           _frames.size() < kFramesLimit;
}

// The wait condition of the decode loop. With 6 of 6 pictures queued and 0.3 seconds of sound it
// is true, and packets are read for the sound; with 0.7 seconds it is false and the thread sleeps.
bool MovieDecoder::wantsMore() const {
    if (_endOfFile || _state == State::Failed) return false;
    const auto& c = *_codecs;
    const bool picture = wantsPicture();
    if (c.readEnd) return picture;
    const double audioSeconds = audioSecondsQueued();
    // Reading for pictures would pile up still more sound here, so only packets already waiting
    // may be worked on.
    if (audioSeconds >= kAudioLimit) return picture && !c.pending.empty();
    if (c.pending.size() >= kPacketsLimit) return picture;
    return picture || audioSeconds < kAudioAhead;
}

// One packet can yield no picture, one or several, so this takes pictures until the decoder asks
// for more input or reports its end. A decoding error is counted and the loop goes on; false means
// stopped.
bool MovieDecoder::decodeVideo(bool flush) {
    auto& c = *_codecs;
    // The null packet starts draining. Afterwards the decoder takes no packets until performSeek()
    // flushes it.
    if (flush) _av->avcodec_send_packet(c.video, nullptr);
    while (true) {
        const int r = _av->avcodec_receive_frame(c.video, c.frame);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) {
            ++c.badPackets;
            return true;
        }
        pushFrame(c.frame);
        _av->av_frame_unref(c.frame);
        if (_stop) return false;
    }
}

// Converts one decoded picture to packed I420 and queues it. The copying runs without the lock, so
// callers, the sound thread among them, are not held up by it; the price is a second look at
// _seekRequest before queueing.
void MovieDecoder::pushFrame(const void* avFrame) {
    auto& c = *_codecs;
    const auto* f = static_cast<const AVFrame*>(avFrame);
    const int64_t ts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
    const double pts = ts != AV_NOPTS_VALUE ? static_cast<double>(ts) * c.videoTimeBase - c.startTime : 0;
    if (f->width <= 0 || f->height <= 0 || f->width > kMaxSide || f->height > kMaxSide) {
        ++c.badPackets;
        return;
    }
    {
        std::lock_guard lock(_mutex);
        // After a jump decoding resumes at an earlier key picture, and the pictures up to the
        // target are decoded but not queued. The millisecond allows for rounding: for a target of
        // 2.0 a picture at 1.9996 is kept.
        if (_seekRequest || pts < _discardBefore - 0.001) return;  // before a jump, or short of its target
    }
    std::unique_ptr<VideoFrame> out;
    {
        std::lock_guard lock(_mutex);
        if (!_spareFrames.empty()) {
            out = std::move(_spareFrames.back());
            _spareFrames.pop_back();
        }
    }
    if (!out) out = std::make_unique<VideoFrame>();
    out->pts = pts;
    out->width = f->width;
    out->height = f->height;
    const int cw = out->chromaWidth(), ch = (f->height + 1) / 2;
    // A recycled frame keeps its buffer's capacity, so pictures of the same size need no new
    // allocation.
    out->pixels.resize(out->lumaBytes() + 2 * out->chromaBytes());
    uint8_t* const y = out->pixels.data();
    uint8_t* const u = y + out->lumaBytes();
    uint8_t* const v = u + out->chromaBytes();
    if (f->format == AV_PIX_FMT_YUV420P || f->format == AV_PIX_FMT_YUVJ420P) {
        copyPlane(y, f->data[0], f->linesize[0], f->width, f->height);
        copyPlane(u, f->data[1], f->linesize[1], cw, ch);
        copyPlane(v, f->data[2], f->linesize[2], cw, ch);
    } else {
        // Returns the same scaler while size and format stay the same, and replaces it when they
        // change.
        c.scaler = _av->sws_getCachedContext(c.scaler, f->width, f->height,
                                             static_cast<AVPixelFormat>(f->format), f->width, f->height,
                                             AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!c.scaler) {
            ++c.badPackets;
            return;
        }
        uint8_t* planes[4] = {y, u, v, nullptr};
        int pitches[4] = {f->width, cw, cw, 0};
        _av->sws_scale(c.scaler, f->data, f->linesize, 0, f->height, planes, pitches);
    }
    {
        std::lock_guard lock(_mutex);
        // seek() may have emptied the queue during the copying; queueing now would show a picture
        // from before the jump.
        if (_seekRequest) {
            _spareFrames.push_back(std::move(out));
            return;
        }
        _frames.push_back(std::move(out));
        ++_framesDecoded;
        if (_state == State::Opening) _state = State::Ready;
    }
    _produced.notify_all();
}

// Uses the same c.frame as decodeVideo(), which works because both run on the decoder's thread and
// release the frame after each use.
void MovieDecoder::decodeAudio(bool flush) {
    auto& c = *_codecs;
    if (!c.audio) return;
    if (flush) _av->avcodec_send_packet(c.audio, nullptr);
    while (_av->avcodec_receive_frame(c.audio, c.frame) == 0) {
        pushAudio(c.frame);
        _av->av_frame_unref(c.frame);
    }
}

void MovieDecoder::pushAudio(const void* avFrame) {
    auto& c = *_codecs;
    const auto* f = static_cast<const AVFrame*>(avFrame);
    const int64_t ts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
    AudioChunk chunk;
    chunk.pts = ts != AV_NOPTS_VALUE ? static_cast<double>(ts) * c.audioTimeBase - c.startTime : 0;
    // An upper bound per channel that includes samples the resampler still holds; the chunk is cut
    // to the real count after the conversion.
    const int capacity = _av->swr_get_out_samples(c.resampler, f->nb_samples);
    if (capacity <= 0) return;
    chunk.samples.resize(static_cast<std::size_t>(capacity) *
                         static_cast<std::size_t>(_audioFormat.channels));
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(chunk.samples.data())};
    const int got = _av->swr_convert(c.resampler, out, capacity,
                                     const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
    if (got <= 0) return;
    chunk.samples.resize(static_cast<std::size_t>(got) * static_cast<std::size_t>(_audioFormat.channels));
    std::lock_guard lock(_mutex);
    if (_seekRequest) return;          // decoded before a jump the viewer asked for
    if (_discardBefore > chunk.pts) {  // after a jump: the sound starts at its target
        // Example at 48000 Hz stereo: with a target of 10.0 and a chunk starting at 9.9921875, 375
        // sample frames or 750 samples are cut, and the chunk then starts at 10.0.
        const auto skipFrames = static_cast<std::size_t>((_discardBefore - chunk.pts) * _audioFormat.rate);
        if (skipFrames >= static_cast<std::size_t>(got)) return;
        const auto skipSamples = skipFrames * static_cast<std::size_t>(_audioFormat.channels);
        chunk.samples.erase(chunk.samples.begin(),
                            chunk.samples.begin() + static_cast<std::ptrdiff_t>(skipSamples));
        chunk.pts += static_cast<double>(skipFrames) / _audioFormat.rate;
    }
    // _audioSamples equals the untaken samples of all queued chunks, counted over all channels;
    // whatever adds or removes sound must keep it so under the lock.
    _audioSamples += chunk.samples.size();
    _audio.push_back(std::move(chunk));
}

// Moves the demuxer to a key picture at or before the target, then empties everything that still
// holds data from the old place: decoders, resampler, waiting packets and queues.
void MovieDecoder::performSeek(double seconds) {
    auto& c = *_codecs;
    // Without a stream index the target is in microseconds of the streams' own time: 12.5 seconds
    // with a start of 0.5 gives 13000000.
    const auto target = static_cast<int64_t>((seconds + c.startTime) * AV_TIME_BASE);
    _av->av_seek_frame(c.format, -1, target, AVSEEK_FLAG_BACKWARD);
    _av->avcodec_flush_buffers(c.video);
    if (c.audio) _av->avcodec_flush_buffers(c.audio);
    // Initialising the resampler again drops the samples it had buffered.
    if (c.resampler) _av->swr_init(c.resampler);
    for (AVPacket* p : c.pending) {
        _av->av_packet_unref(p);
        c.shells.push_back(p);
    }
    c.pending.clear();
    c.readEnd = false;
    std::lock_guard lock(_mutex);
    for (auto& f : _frames)
        _spareFrames.push_back(std::move(f));
    _frames.clear();
    _audio.clear();
    _audioSamples = 0;
    // seek() cleared this already, but decode() may have set it since, if the jump came during the
    // final flush.
    _endOfFile = false;
    _discardBefore = seconds;
}

std::optional<double> MovieDecoder::nextFramePts() const {
    std::lock_guard lock(_mutex);
    if (_frames.empty()) return std::nullopt;
    return _frames.front()->pts;
}

std::size_t MovieDecoder::framesQueued() const {
    std::lock_guard lock(_mutex);
    return _frames.size();
}

// The caller owns the returned picture and can give it back through recycle(). Taking one makes
// room, so the decoder is woken.
std::unique_ptr<VideoFrame> MovieDecoder::popFrame() {
    std::unique_ptr<VideoFrame> f;
    {
        std::lock_guard lock(_mutex);
        if (_frames.empty()) return nullptr;
        f = std::move(_frames.front());
        _frames.pop_front();
    }
    _wakeDecoder.notify_one();
    return f;
}

// The spare list is capped at two above the read-ahead, eight frames at 640x360; a frame beyond
// that is simply freed.
void MovieDecoder::recycle(std::unique_ptr<VideoFrame> frame) {
    if (!frame) return;
    std::lock_guard lock(_mutex);
    if (_spareFrames.size() < framesAhead() + 2) _spareFrames.push_back(std::move(frame));
}

// Fills the output across chunk borders, so out needs room for frames times channels samples. When
// nothing is copied, endPts keeps its old value.
std::size_t MovieDecoder::readAudio(int16_t* out, std::size_t frames, double& endPts) {
    const auto channels = static_cast<std::size_t>(_audioFormat.channels);
    std::size_t copied = 0;
    {
        std::lock_guard lock(_mutex);
        while (copied < frames && !_audio.empty()) {
            AudioChunk& chunk = _audio.front();
            const std::size_t available = (chunk.samples.size() - chunk.offset) / channels;
            const std::size_t n = std::min(available, frames - copied);
            std::memcpy(out + copied * channels, chunk.samples.data() + chunk.offset,
                        n * channels * sizeof(int16_t));
            copied += n;
            chunk.offset += n * channels;
            _audioSamples -= n * channels;
            // The offset counts samples of all channels, hence the division: 882 stereo samples
            // into a chunk that starts at 2.0 is 441 frames, which at 44100 Hz gives 2.01.
            endPts = chunk.pts + static_cast<double>(chunk.offset / channels) / _audioFormat.rate;
            if (chunk.offset >= chunk.samples.size()) _audio.pop_front();
        }
    }
    if (copied) _wakeDecoder.notify_one();
    return copied;
}

// Drops whole chunks only; one that reaches past pts stays complete.
void MovieDecoder::dropAudioBefore(double pts) {
    const auto channels = static_cast<std::size_t>(_audioFormat.channels);
    bool dropped = false;
    {
        std::lock_guard lock(_mutex);
        while (!_audio.empty()) {
            AudioChunk& chunk = _audio.front();
            const double end =
                chunk.pts + static_cast<double>(chunk.samples.size() / channels) / _audioFormat.rate;
            if (end > pts) break;
            // readAudio() has already subtracted the samples it took, so only the rest of the
            // chunk is counted off.
            _audioSamples -= chunk.samples.size() - chunk.offset;
            _audio.pop_front();
            dropped = true;
        }
    }
    if (dropped) _wakeDecoder.notify_one();
}

// Unlike audioSecondsQueued() this takes the lock itself and reports 0 for a movie without sound.
double MovieDecoder::audioQueuedSeconds() const {
    std::lock_guard lock(_mutex);
    return static_cast<double>(_audioSamples) /
           (static_cast<double>(_audioFormat.rate) * _audioFormat.channels);
}

bool MovieDecoder::endOfFile() const {
    std::lock_guard lock(_mutex);
    return _endOfFile;
}

// A jump still to be carried out will bring new pictures, so the movie does not count as finished
// although the queues are empty.
bool MovieDecoder::finished() const {
    std::lock_guard lock(_mutex);
    return _endOfFile && !_seekRequest && _frames.empty() && _audioSamples == 0;
}

// Only records the wish and empties the queues; the decoder's thread does the jump. A second call
// before it gets there replaces the first target, and a negative time becomes 0.
void MovieDecoder::seek(double seconds) {
    {
        std::lock_guard lock(_mutex);
        _seekRequest = std::max(0.0, seconds);
        // Old pictures and sound go at once, so nothing from before the jump is shown or heard.
        for (auto& f : _frames)
            _spareFrames.push_back(std::move(f));
        _frames.clear();
        _audio.clear();
        _audioSamples = 0;
        _endOfFile = false;
    }
    _wakeDecoder.notify_one();
}

// Looks at the last queued picture, so older ones may still be in front of it. Running into the
// limit is not reported; the caller has to look at the queue or the state.
void MovieDecoder::waitForFrameAfter(double pts, std::chrono::milliseconds limit) {
    std::unique_lock lock(_mutex);
    _produced.wait_for(lock, limit, [&] {
        if (_state == State::Failed || (_endOfFile && !_seekRequest)) return true;
        return !_frames.empty() && _frames.back()->pts > pts;
    });
}

// The state leaves Opening only with the first queued picture or a failure, so the wait covers
// decoding that picture as well as opening the file.
void MovieDecoder::waitUntilOpened(std::chrono::milliseconds limit) {
    std::unique_lock lock(_mutex);
    _produced.wait_for(lock, limit, [&] { return _state != State::Opening; });
}

}  // namespace platform
