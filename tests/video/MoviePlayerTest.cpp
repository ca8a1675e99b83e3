/*
 * Plays small generated clips through the FFmpeg player without a window and checks timing, sound,
 * input, refused addresses and failures. A test starts a movie with MoviePlayer::play and then
 * steps the player by hand, one sixtieth of a second at a time, so durations are counted in
 * updates and not measured by a clock. Decoding runs on a thread of its own, so tests that look at
 * the decoder or at a jump's picture wait in real time with a bound. Backend, sound device and log
 * capture are set through static calls and are undone after each test.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <libavcodec/version.h>

#include <thread>

#include "engine/audio/GameTimeAudioDevice.hpp"
#include "engine/core/Log.hpp"
#include "engine/net/Url.hpp"
#include "engine/video/MoviePlayer.hpp"
#include "platform/video/FfmpegMoviePlayer.hpp"
#include "platform/video/MovieDecoder.hpp"
#include "video/LoopbackBucket.hpp"
#include "video/VideoTestSupport.hpp"

namespace {
namespace fs = std::filesystem;
using engine::MoviePlayer;
using engine::MoviePtr;
using platform::MovieInput;
using test::video::clip;

// One update's worth of game time: a two-second clip should take about 120 updates.
constexpr double kDt = 1.0 / 60;

// The game's sound device, recording every pause and resume.
struct PauseRecordingAudio : engine::GameTimeAudioDevice {
    void setPaused(bool paused) override {
        // The base device still does the pausing; the list just keeps the order of the calls, so
        // {true, false} means paused once and then resumed once.
        GameTimeAudioDevice::setPaused(paused);
        pauses.push_back(paused);
    }
    std::vector<bool> pauses;
};

engine::MovieOptions localOptions() {
    engine::MovieOptions o;
    o.access.allowFile = true;
    return o;
}

// Made absolute first, since a file URL has no working directory to be relative to.
std::string fileUrl(const fs::path& p) {
    return engine::Url::fromPath(fs::absolute(p));
}

// Gives each test its own data folder, sound device and installed player, and steps the player on
// the test's own thread.
class MoviePlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::video::resetWorld(test::video::tempFolder("fw-movie-data"));
        // The device is a member of this fixture, so TearDown must take it away again before the
        // fixture is destroyed.
        engine::Audio::setDevice(&audio);
        player = platform::FfmpegMoviePlayer::install(true);
    }
    void TearDown() override {
        // The player pointer must not be used after this, as the backend it refers to is
        // withdrawn.
        MoviePlayer::setBackend(nullptr);
        engine::Audio::setDevice(nullptr);
        // Tests that capture the log leave the capture running and rely on this to end it.
        engine::Log::stopCapture();
    }
    // Frames of game time, as the headless front end steps the player, until the movie is
    // done or `limit` frames passed. Returns the frames stepped.
    int playToEnd(const MoviePtr& movie, int limit = 3000, const std::function<MovieInput(int)>& input = {}) {
        int frames = 0;
        while (!movie->isDone() && frames < limit) {
            // The input function gets a frame number that starts from 0 in each call. The window
            // size is the one the tap tests lay out the controls for; another size would put their
            // taps beside the buttons.
            player->update(kDt, input ? input(frames) : MovieInput{}, 1024, 768);
            ++frames;
        }
        return frames;
    }
    PauseRecordingAudio audio;
    // Filled by install() and not deleted here. The tests use it to step the movie and to look at
    // what is shown.
    platform::FfmpegMoviePlayer* player = nullptr;
};
}  // namespace

TEST_F(MoviePlayerTest, AGeneratedClipPlaysHeadlessToItsEndInGameTime) {
    for (const char* codec : {"libx264", "mpeg4"}) {
        // The codec is part of the name, so the two clips do not share a file.
        const auto file = clip(std::string("two-seconds-") + codec, 2, codec);
        ASSERT_FALSE(file.empty());
        const MoviePtr movie = MoviePlayer::play(fileUrl(file), localOptions());
        EXPECT_FALSE(movie->isDone());
        // The movie handed out is also the current one from the moment play() returns, before any
        // update.
        EXPECT_EQ(MoviePlayer::current(), movie);
        const int frames = playToEnd(movie);
        EXPECT_TRUE(movie->isDone()) << codec;
        EXPECT_FALSE(movie->failed()) << movie->error();
        // Two seconds of movie take two seconds of game time: every picture taken, none skipped.
        EXPECT_NEAR(frames, 120, 4) << codec;
        EXPECT_EQ(player->framesTaken(), 0u);  // the session is over
        // Size and duration must stay readable from the movie after playback has ended.
        EXPECT_EQ(movie->width(), 640);
        EXPECT_EQ(movie->height(), 360);
        EXPECT_NEAR(movie->duration(), 2.0, 0.1);
        EXPECT_FALSE(MoviePlayer::isPlaying());
    }
}

// FFmpeg and the libraries behind it are mapped while a movie plays and not before or after:
// a program that played one does not keep them (some 20 MB resident) for good.
TEST_F(MoviePlayerTest, TheMovieLibrariesAreLoadedOnlyWhileAMoviePlays) {
    // Built from the version the test is compiled against, so that the name asks for the library
    // the player links with and not for another one on the system.
    const std::string avcodec = "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR);
    const auto loaded = [&] {
        // RTLD_NOLOAD gives a handle just when the library is already mapped. That handle adds a
        // reference, so it is closed at once; kept, it would hold the library in memory and spoil
        // the later checks.
        void* handle = dlopen(avcodec.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle) dlclose(handle);
        return handle != nullptr;
    };
    const auto file = clip("two-seconds-libx264", 2);
    ASSERT_FALSE(file.empty());
    // The second round shows that the libraries can be loaded again after having been let go.
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(loaded()) << "round " << round;
        const MoviePtr movie = MoviePlayer::play(fileUrl(file), localOptions());
        player->update(kDt, {}, 1024, 768);  // opened: the first picture is decoded
        EXPECT_TRUE(loaded()) << "round " << round;
        playToEnd(movie);
        EXPECT_FALSE(movie->failed()) << movie->error();
        // The movie handle is still held here, so unloading must not wait for the last handle to
        // go.
        EXPECT_FALSE(loaded()) << "round " << round;
    }
}

TEST_F(MoviePlayerTest, NoPictureIsSkippedAndTheGameSoundPausesMeanwhile) {
    const MoviePtr movie = MoviePlayer::play(fileUrl(clip("two-seconds-libx264", 2)), localOptions());
    // The game's sound stops within play() itself, before the first update.
    EXPECT_EQ(audio.pauses, std::vector<bool>{true});
    uint64_t taken = 0;
    while (!movie->isDone()) {
        player->update(kDt, {}, 1024, 768);
        // When the session ends, framesTaken() goes back to 0. Without this exit the unsigned
        // difference below would wrap, as 0 - 60 does, and fail the check on a good run.
        if (!player->isShowing()) break;
        // 30 pictures a second at 60 frames a second: never more than one new one a frame.
        EXPECT_LE(player->framesTaken() - taken, 1u);
        taken = player->framesTaken();
    }
    // The clip has 2 × 30 = 60 pictures. One fewer is accepted because the count is not read after
    // the update that ends the session.
    EXPECT_GE(taken, 59u);
    EXPECT_EQ(audio.pauses, (std::vector<bool>{true, false}));
}

TEST_F(MoviePlayerTest, SoundIsReadAheadWhileFewPicturesWaitDecodedAndEveryOneComesInOrder) {
    using namespace std::chrono_literals;
    // Uses the decoder directly, so its queues can be seen without a player emptying them.
    platform::MovieDecoder d;
    d.start({fileUrl(clip("two-seconds-libx264", 2)), "", 10}, platform::AudioFormat{});
    d.waitUntilOpened(10s);
    ASSERT_EQ(d.state(), platform::MovieDecoder::State::Ready) << d.error();
    // Half a second of sound ahead takes reading fifteen pictures' worth of the file: they wait
    // compressed, and only the few due next are decoded (six of a third of a megabyte each).
    for (int i = 0; i < 1000 && d.audioQueuedSeconds() < 0.5; ++i)
        std::this_thread::sleep_for(5ms);
    // Gives the decoder time to go on after the sound is there; if nothing held it back, it would
    // pass six pictures now.
    std::this_thread::sleep_for(100ms);
    EXPECT_GE(d.audioQueuedSeconds(), 0.5);
    EXPECT_LE(d.framesQueued(), 6u);

    // Room for 4096 frames of two samples each, as the sound is stereo.
    std::vector<int16_t> sound(4096 * 2);
    std::size_t soundFrames = 0, pictures = 0, mostQueued = 0;
    // Starts below zero so that a first picture at time 0 counts as later than the last one.
    double last = -1, endPts = 0;
    for (int i = 0; i < 5000 && !d.finished(); ++i) {
        d.waitForFrameAfter(last, 100ms);
        // Measured before the queue is emptied, which is when it is fullest.
        mostQueued = std::max(mostQueued, d.framesQueued());
        while (auto f = d.popFrame()) {
            // Strictly greater, so a repeated picture fails as surely as one out of order.
            EXPECT_GT(f->pts, last);
            last = f->pts;
            ++pictures;
            // Hands the picture back to the decoder once its time has been read; f must not be
            // used afterwards.
            d.recycle(std::move(f));
        }
        // Sound is taken in the same loop as the pictures, so neither queue fills up while the
        // other is being emptied. The sum should come to about 2 × 44100 = 88200 frames.
        soundFrames += d.readAudio(sound.data(), 4096, endPts);
    }
    EXPECT_TRUE(d.finished());
    EXPECT_EQ(pictures, 60u);
    EXPECT_LE(mostQueued, 6u);
    EXPECT_NEAR(static_cast<double>(soundFrames) / 44100, 2.0, 0.1);
}

TEST_F(MoviePlayerTest, AFileThatIsNoMovieReturnsAtOnceWithALogLine) {
    const auto dir = test::video::tempFolder("fw-movie-bad");
    test::video::writeFile(dir / "noise.mp4", std::string(5000, 'x'));
    test::video::writeFile(dir / "empty.mp4", "");
    // A real MP4 cut short before its first picture.
    const std::string whole = test::video::readFile(clip("two-seconds-libx264", 2));
    // The first fortieth of the file keeps a real beginning, so this case gets further than the
    // noise and must still fail.
    test::video::writeFile(dir / "cut.mp4", whole.substr(0, whole.size() / 40));
    for (const char* name : {"noise.mp4", "empty.mp4", "missing.mp4", "cut.mp4"}) {
        engine::Log::startCapture();
        const MoviePtr movie = MoviePlayer::play(fileUrl(dir / name), localOptions());
        const int frames = playToEnd(movie, 600);
        EXPECT_TRUE(movie->failed()) << name;
        // The limit is 600, so at most two updates means that the failure was noticed on opening
        // and not by running out of time.
        EXPECT_LE(frames, 2) << name;
        EXPECT_TRUE(engine::Log::capturedContains("Movie cannot be played: " + fileUrl(dir / name))) << name;
        EXPECT_FALSE(MoviePlayer::isPlaying());
    }
}

TEST_F(MoviePlayerTest, AddressesOutsideTheRulesAreRefusedBeforeAnythingOpens) {
    const auto inside = fileUrl(clip("two-seconds-libx264", 2));
    // Most rows allow files, so what refuses them is the form of the address; one row gives a good
    // file address and withholds the permission instead.
    struct Case {
        std::string url;
        bool allowFile;
    } cases[] = {
        {"concat:" + clip("two-seconds-libx264", 2).string() + "|/etc/hostname", true},
        {"subfile:,start,0,end,100,:/etc/hostname", true},
        {"http://localhost:1/clip.mp4", true},
        {inside, false},  // file:// only when the address rules allow it
        {"/etc/hostname", true},
        {"", true},
    };
    for (const auto& c : cases) {
        engine::Log::startCapture();
        engine::MovieOptions o;
        o.access.allowFile = c.allowFile;
        // No update follows: the refusal must already be complete when play() returns.
        const MoviePtr movie = MoviePlayer::play(c.url, o);
        EXPECT_TRUE(movie->isDone()) << c.url;  // at once, no frame needed
        EXPECT_TRUE(movie->failed()) << c.url;
        EXPECT_TRUE(engine::Log::capturedContains("Movie cannot be played: ")) << c.url;
        EXPECT_FALSE(player->isShowing()) << c.url;
    }
}

TEST_F(MoviePlayerTest, PlaylistsAndConcatListsAreNotFollowedEvenFromAnAllowedFile) {
    const auto dir = test::video::tempFolder("fw-movie-lists");
    const std::string outside = clip("two-seconds-libx264", 2).string();
    // The lists point to a clip that plays well when opened directly, so a failure here means the
    // list was not followed.
    test::video::writeFile(dir / "list.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\nfile://" +
                                                  outside + "\n#EXT-X-ENDLIST\n");
    // List text under a movie's file name, so judging by the extension would not be enough to
    // catch it.
    test::video::writeFile(dir / "list.mp4", "ffconcat version 1.0\nfile '" + outside + "'\n");
    test::video::writeFile(dir / "list.mov", "#EXTM3U\n#EXTINF:2.0,\n" + outside + "\n");
    for (const char* name : {"list.m3u8", "list.mp4", "list.mov"}) {
        const MoviePtr movie = MoviePlayer::play(fileUrl(dir / name), localOptions());
        playToEnd(movie, 600);
        EXPECT_TRUE(movie->failed()) << name;
        EXPECT_EQ(movie->width(), 0) << name;  // no picture of the listed clip was ever decoded
    }
    // HTTPS runs over TLS and TCP, so these must be listed with it. An address with any prefix
    // before the plain scheme gets an empty list.
    EXPECT_EQ(platform::MovieDecoder::protocolsFor("https://a/b.mp4"), "https,tls,tcp");
    EXPECT_EQ(platform::MovieDecoder::protocolsFor("file:///a/b.mp4"), "file");
    EXPECT_EQ(platform::MovieDecoder::protocolsFor("concat:a|b"), "");
    EXPECT_EQ(platform::MovieDecoder::protocolsFor("hls+https://a/b.m3u8"), "");
}

TEST_F(MoviePlayerTest, PicturesOverTheSizeCapAreRefused) {
    // Just 16 pixels over the cap in width and very low, so the limit must apply to a single side
    // and not to the picture's area.
    const auto wide = clip("too-wide", 0.5, "mpeg4", "4112x32", false);
    ASSERT_FALSE(wide.empty());
    const MoviePtr movie = MoviePlayer::play(fileUrl(wide), localOptions());
    playToEnd(movie, 600);
    EXPECT_TRUE(movie->failed());
    // The message has to name the limit that was exceeded.
    EXPECT_NE(movie->error().find("4096"), std::string::npos) << movie->error();
}

TEST_F(MoviePlayerTest, TheBackKeyAndTheCloseButtonEndTheMovieAtOnce) {
    const auto file = clip("twelve-seconds", 12);
    {
        const MoviePtr movie = MoviePlayer::play(fileUrl(file), localOptions());
        // Used here to get half a second into the movie: the clip lasts twelve seconds, so the
        // limit of 30 ends the loop.
        playToEnd(movie, 30);
        MovieInput back;
        back.back = true;
        player->update(kDt, back, 1024, 768);
        EXPECT_TRUE(movie->isDone());
        // Closing by hand counts as a normal end and not as a failure.
        EXPECT_FALSE(movie->failed());
    }
    {
        const MoviePtr movie = MoviePlayer::play(fileUrl(file), localOptions());
        playToEnd(movie, 30);
        const auto close = platform::MovieControls::Layout::of(1024, 768).close.center;
        const auto tapAt = [&](int frame) {  // shows the controls, then taps the close button
            MovieInput in;
            in.position = close;
            // Even frames press and odd ones release, so two updates make one tap.
            in.pressed = in.held = frame % 2 == 0;
            in.released = frame % 2 == 1;
            return in;
        };
        const int frames = playToEnd(movie, 60, tapAt);
        EXPECT_TRUE(movie->isDone());
        // Updates 0 and 1 are the tap that brings up the controls, 2 and 3 the one that closes. A
        // count of two would mean that the close button worked while hidden.
        EXPECT_EQ(frames, 4);
    }
    {
        const MoviePtr movie = MoviePlayer::play(fileUrl(file), localOptions());
        playToEnd(movie, 10);
        movie->close();
        // The end is checked after one more update, which lets the player act on close().
        player->update(kDt, {}, 1024, 768);
        EXPECT_TRUE(movie->isDone());
    }
}

TEST_F(MoviePlayerTest, SpacePausesTheMovieAndTheArrowsJumpFiveSeconds) {
    const MoviePtr movie = MoviePlayer::play(fileUrl(clip("twelve-seconds", 12)), localOptions());
    playToEnd(movie, 60);
    const double before = movie->position();
    EXPECT_NEAR(before, 1.0, 0.1);
    MovieInput space;
    // The same input serves twice: the first update with it pauses and the second resumes.
    space.togglePause = true;
    player->update(kDt, space, 1024, 768);
    EXPECT_TRUE(movie->isPaused());
    // A paused movie does not finish, so this runs the full 120 updates.
    playToEnd(movie, 120);
    EXPECT_NEAR(movie->position(), before, 0.05);  // two seconds paused: the movie stood still
    player->update(kDt, space, 1024, 768);
    EXPECT_FALSE(movie->isPaused());

    MovieInput right;
    right.seekForward = true;
    const double at = movie->position();
    player->update(kDt, right, 1024, 768);
    // The position must show the jump in the same update, before the decoder has caught up. The
    // tolerance leaves room for the update's own sixtieth of a second.
    EXPECT_NEAR(movie->position(), at + 5, 0.05);
    playToEnd(movie, 30);
    MovieInput left;
    left.seekBackward = true;
    const double later = movie->position();
    player->update(kDt, left, 1024, 768);
    EXPECT_NEAR(movie->position(), later - 5, 0.05);
    // Playing on from the jump: the rest of the movie, in game time.
    const double from = movie->position();
    // The jumps leave the movie near 1.5 seconds, so about 10.5 seconds or 630 updates remain,
    // well below the default limit.
    const int frames = playToEnd(movie);
    EXPECT_FALSE(movie->failed()) << movie->error();
    EXPECT_NEAR(frames / 60.0, 12 - from, 0.15);
}

TEST_F(MoviePlayerTest, AJumpToTheEndEndsTheMovie) {
    const MoviePtr movie = MoviePlayer::play(fileUrl(clip("twelve-seconds", 12)), localOptions());
    playToEnd(movie, 10);
    const auto l = platform::MovieControls::Layout::of(1024, 768);
    const auto seekEnd = [&](int frame) {
        MovieInput in;
        // The right end of the seek bar stands for the end of the movie. The taps repeat, as the
        // first may do no more than show the controls.
        in.position = {l.barRight, l.barY};
        in.pressed = in.held = frame % 2 == 0;
        in.released = frame % 2 == 1;
        return in;
    };
    const int frames = playToEnd(movie, 120, seekEnd);
    EXPECT_TRUE(movie->isDone());
    EXPECT_FALSE(movie->failed()) << movie->error();
    // Played through without the jump, the clip would need some 700 more updates, so fewer than 60
    // proves that it was the jump that ended it.
    EXPECT_LT(frames, 60);
}

// The second call must fail without disturbing the first movie, which is still running and is then
// closed normally.
TEST_F(MoviePlayerTest, ASecondMovieWhileOnePlaysIsRefused) {
    const MoviePtr first = MoviePlayer::play(fileUrl(clip("twelve-seconds", 12)), localOptions());
    const MoviePtr second = MoviePlayer::play(fileUrl(clip("two-seconds-libx264", 2)), localOptions());
    EXPECT_TRUE(second->failed());
    EXPECT_FALSE(first->isDone());
    first->close();
    player->update(kDt, {}, 1024, 768);
    EXPECT_TRUE(first->isDone());
}

TEST_F(MoviePlayerTest, AClipOverHttpsPlaysFromATrustedServerOnly) {
    const auto dir = test::video::tempFolder("fw-movie-https");
    // The bucket serves this folder, so the file's name becomes the path that is asked for.
    fs::copy_file(clip("two-seconds-libx264", 2), dir / "clip.mp4");
    test::LoopbackBucket bucket(dir);
    engine::MovieOptions trusted;
    // File access is not switched on here, so the clip can come from the server alone.
    trusted.access.caFile = bucket.caFile();
    const MoviePtr movie = MoviePlayer::play(bucket.base() + "clip.mp4", trusted);
    const int frames = playToEnd(movie);
    EXPECT_FALSE(movie->failed()) << movie->error();
    EXPECT_NEAR(frames, 120, 4);
    // At least one and not exactly one, since the player may fetch the file in several ranges.
    EXPECT_GE(bucket.requestsFor("/clip.mp4"), 1);

    // The other server's certificate is not the trusted one; without a CA file the system's
    // store is used, which knows neither.
    for (const auto& base : {bucket.untrustedBase(), bucket.base()}) {
        engine::Log::startCapture();
        engine::MovieOptions o;
        // Each address is paired with the trust that does not fit it: the second server with the
        // first one's certificate, and the first server with no certificate file at all.
        if (base == bucket.untrustedBase()) o.access.caFile = bucket.caFile();
        const MoviePtr refused = MoviePlayer::play(base + "clip.mp4", o);
        playToEnd(refused, 600);
        EXPECT_TRUE(refused->failed()) << base;
        // A width of 0 shows that the connection was refused before any picture was decoded.
        EXPECT_EQ(refused->width(), 0) << base;
        EXPECT_TRUE(engine::Log::capturedContains("Movie cannot be played: " + base)) << base;
    }
}

TEST_F(MoviePlayerTest, AJumpWhilePausedShowsThePictureItLandsOn) {
    const MoviePtr movie = MoviePlayer::play(fileUrl(clip("twelve-seconds", 12)), localOptions());
    playToEnd(movie, 30);
    MovieInput space;
    space.togglePause = true;
    player->update(kDt, space, 1024, 768);
    ASSERT_TRUE(movie->isPaused());
    ASSERT_NE(player->frame(), nullptr);
    // Copied before the jump, because the player's current frame is replaced when the new picture
    // arrives.
    const double shown = player->frame()->pts;
    MovieInput right;
    right.seekForward = true;
    player->update(kDt, right, 1024, 768);
    // The decoder seeks on its own thread; a loaded machine may take seconds.
    for (int i = 0; i < 5000 && player->frame()->pts < shown + 4; ++i) {
        // Time does not advance while paused; these updates just give the player the chance to
        // pick up the picture from the jump.
        player->update(kDt, {}, 1024, 768);
        // Updates alone would race through the loop, so real time has to pass for the decoder's
        // thread to finish.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_NEAR(player->frame()->pts, shown + 5, 0.1);
    EXPECT_TRUE(movie->isPaused());
    // Position and picture must agree after the jump, and the movie must still be paused.
    EXPECT_NEAR(movie->position(), shown + 5, 0.1);
}
