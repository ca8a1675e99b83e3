#pragma once
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform {

// The FFmpeg calls the movie decoder makes, found for each movie on its decoding thread: FFmpeg
// and the hundred libraries behind it are not linked, so a program start does not map and
// relocate them (tens of milliseconds and megabytes) for a channel that may never play, and
// they are unloaded again after the movie (some 20 MB resident, 3.6 MB of it written by their
// relocation). A copy of the table is good until the one open() returned is closed.
#define FW_FFMPEG_CALLS(X)                    \
    X(avutil, av_channel_layout_default)      \
    X(avutil, av_channel_layout_uninit)       \
    X(avutil, av_dict_free)                   \
    X(avutil, av_dict_set)                    \
    X(avutil, av_frame_alloc)                 \
    X(avutil, av_frame_free)                  \
    X(avutil, av_frame_unref)                 \
    X(avutil, av_log_set_level)               \
    X(avutil, av_strerror)                    \
    X(avcodec, av_packet_alloc)               \
    X(avcodec, av_packet_free)                \
    X(avcodec, av_packet_move_ref)            \
    X(avcodec, av_packet_unref)               \
    X(avcodec, avcodec_alloc_context3)        \
    X(avcodec, avcodec_flush_buffers)         \
    X(avcodec, avcodec_free_context)          \
    X(avcodec, avcodec_get_name)              \
    X(avcodec, avcodec_open2)                 \
    X(avcodec, avcodec_parameters_to_context) \
    X(avcodec, avcodec_receive_frame)         \
    X(avcodec, avcodec_send_packet)           \
    X(avformat, av_find_best_stream)          \
    X(avformat, av_find_input_format)         \
    X(avformat, av_guess_sample_aspect_ratio) \
    X(avformat, av_read_frame)                \
    X(avformat, av_seek_frame)                \
    X(avformat, avformat_alloc_context)       \
    X(avformat, avformat_close_input)         \
    X(avformat, avformat_find_stream_info)    \
    X(avformat, avformat_network_init)        \
    X(avformat, avformat_open_input)          \
    X(swresample, swr_alloc_set_opts2)        \
    X(swresample, swr_convert)                \
    X(swresample, swr_free)                   \
    X(swresample, swr_get_out_samples)        \
    X(swresample, swr_init)                   \
    X(swscale, sws_freeContext)               \
    X(swscale, sws_getCachedContext)          \
    X(swscale, sws_scale)

struct FfmpegLibrary {
#define FW_FFMPEG_POINTER(library, name) decltype(&::name) name = nullptr;
    FW_FFMPEG_CALLS(FW_FFMPEG_POINTER)
#undef FW_FFMPEG_POINTER
    bool loaded = false;
    std::string error;  // why it is not loaded

    // Loads the libraries and finds the calls (on any thread); `loaded` says whether every call
    // was found.
    static FfmpegLibrary open();
    // Unloads what open() loaded; every call of the table (and of its copies) is gone after.
    void close();

private:
    void* _handles[5] = {};
};

}  // namespace platform
