/*
 * Checks that a video converts to an MPEG-4 file fitted to a preset size, and that anything that
 * is not a video yields no preset, no duration and no output. Also checks that asynchronous
 * exports report their end through a callback, and that stills and exports of a recording with a
 * turning transform come out upright. Each test writes its sources with writeTinyVideo into a
 * per-process temporary folder that the fixture creates and deletes. The camera tests steer
 * Camera::take through config keys that name the photo or video to hand back, and run the app's
 * loop until idle before its answer arrives. brightestEdge decodes a still's PNG bytes with
 * libavcodec to tell on which edge a bright band ended up.
 */
#include "platform/media/VideoExport.h"
#include "platform/core/Config.h"
#include "platform/core/Context.h"
#include "platform/core/Sandbox.h"
#include "platform/media/Camera.h"
#include "platform/media/ImageCodec.h"
#include "tests/support/TestApp.h"
#include "tests/support/TinyVideo.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <atomic>
#include <fstream>
#include <map>

using namespace platform;

namespace {

// Gives each test an empty folder, created before the test body and removed with all its contents
// afterwards, so files from one test never reach the next.
class VideoExportTest : public ::testing::Test {
protected:
    VideoExportTest() { std::filesystem::create_directories(dir); }
    ~VideoExportTest() override { std::filesystem::remove_all(dir); }
    // The process id in the name keeps two test processes running at once from sharing, and
    // deleting, the same folder.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("hq-video-" + std::to_string(::getpid()));
};

TEST_F(VideoExportTest, AVideoExportsToAPlayableMpeg4FittedToMediumQuality) {
    const auto source = dir / "big.mp4";
    // An empty string from writeTinyVideo means the source was written; the assertion stops the
    // test otherwise.
    ASSERT_EQ(writeTinyVideo(source, 20, 960, 540), "");
    auto presets = VideoExport::compatiblePresets(source);
    EXPECT_NE(std::find(presets.begin(), presets.end(), VideoExport::kPresetHighestQuality), presets.end());

    const auto output = dir / "out.mp4";
    // exportNow returns an error text, which is empty on success.
    ASSERT_EQ(VideoExport::exportNow(source, output, VideoExport::kPresetMediumQuality), "");
    EXPECT_NEAR(VideoExport::duration(output).value_or(0), 2.0, 0.2);
    // Bounds of 10000 by 10000 are far larger than the frame, so the still comes back at the
    // exported size.
    auto still = VideoExport::still(output, 0, 10000, 10000);
    ASSERT_TRUE(still);
    // Worked fit: 960 by 540 into 480 by 360 takes the smaller ratio, min(480/960, 360/540) = 0.5,
    // giving 480 by 270 with the aspect kept.
    EXPECT_EQ(still->pixelSize(), (Size{480, 270})) << "fitted into 480 by 360";
    // No partial file named after the output may remain once the export has finished.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.mp4.part.mp4"));

    // An existing file is never overwritten.
    const auto before = std::filesystem::file_size(output);
    // The refusal shows both as a non-empty error and as the first file's size staying as it was.
    EXPECT_NE(VideoExport::exportNow(source, output, VideoExport::kPresetMediumQuality), "");
    EXPECT_EQ(std::filesystem::file_size(output), before);
}

// Three kinds of non-video: a real JPEG, a text file with an .mp4 name, and a path that does not
// exist.
TEST_F(VideoExportTest, WhatIsNotAVideoOffersNoPresetAndFailsWithoutLeavingAFile) {
    const auto picture = dir / "photo.jpg";
    // The bytes come from an 8 by 8 red image at quality 0.9, so the file is a valid picture, just
    // not a video.
    const auto bytes = ImageCodec::jpegData(*Image::fromColor(Color::red(), {8, 8}), 0.9);
    std::ofstream(picture, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const auto broken = dir / "broken.mp4";
    std::ofstream(broken) << "not a video";
    for (const auto& source : {picture, broken, dir / "missing.mp4"}) {
        EXPECT_TRUE(VideoExport::compatiblePresets(source).empty()) << source;
        EXPECT_FALSE(VideoExport::duration(source)) << source;
        // The same output name serves every source; since each export fails, none leaves a file to
        // clash with the next round.
        const auto output = dir / "out.mp4";
        EXPECT_NE(VideoExport::exportNow(source, output, VideoExport::kPresetMediumQuality), "") << source;
        EXPECT_FALSE(std::filesystem::exists(output));
        EXPECT_FALSE(std::filesystem::exists(dir / "out.mp4.part.mp4"));
    }
}

// Two exports run side by side: one of a valid clip and one of a missing file.
TEST_F(VideoExportTest, AnAsynchronousExportReportsItsEndFromItsOwnThread) {
    TestApp app;
    const auto source = dir / "clip.mp4";
    ASSERT_EQ(writeTinyVideo(source), "");
    // The counters and flags are atomic because the callbacks run on the export's own thread while
    // the main thread reads them.
    std::atomic<int> ends = 0;
    std::atomic<bool> completed = false;
    std::atomic<bool> failed = false;
    VideoExport::exportAsync(source, dir / "a.mp4", VideoExport::kPresetMediumQuality,
                             [&](VideoExport::Status status, const std::string&) {
                                 completed = status == VideoExport::Status::Completed;
                                 ++ends;
                             });
    VideoExport::exportAsync(dir / "missing.mp4", dir / "b.mp4", VideoExport::kPresetMediumQuality,
                             [&](VideoExport::Status status, const std::string& error) {
                                 // A failure counts only if it comes with a non-empty error text.
                                 failed = status == VideoExport::Status::Failed && !error.empty();
                                 ++ends;
                             });
    // runUntil drives the app until both callbacks have run; the assertion stops the test if it
    // returns false.
    ASSERT_TRUE(app.runUntil([&] { return ends == 2; }));
    EXPECT_TRUE(completed);
    EXPECT_TRUE(failed);
    // Only the successful export leaves its output file.
    EXPECT_TRUE(std::filesystem::exists(dir / "a.mp4"));
}

TEST_F(VideoExportTest, TheCameraTakesTheConfiguredPhotoOrVideoOrIsCancelled) {
    TestApp app;
    const auto video = dir / "clip.mp4";
    ASSERT_EQ(writeTinyVideo(video), "");
    const auto photo = dir / "photo.png";
    // An 8 by 6 picture lets the test tell the returned photo by its size.
    const auto bytes = ImageCodec::pngData(*Image::fromColor(Color::red(), {8, 6}));
    std::ofstream(photo, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    // take asks the camera once and returns its result, checking that the answer never arrives
    // during the call itself but only after the run loop has worked through its queue.
    auto take = [&](Camera::Media media) {
        Camera::Result result;
        bool called = false;
        Camera::take(media, [&](const Camera::Result& r) {
            result = r;
            called = true;
        });
        EXPECT_FALSE(called) << "the camera answers once its screen is dismissed";
        app.runLoop().runUntilIdle();
        EXPECT_TRUE(called);
        return result;
    };
    // With no photo or video key set, both kinds of capture end cancelled.
    EXPECT_TRUE(take(Camera::Media::Photo).cancelled) << "nothing configured";
    EXPECT_TRUE(take(Camera::Media::Video).cancelled);

    app.context().config().set(Camera::kPhotoKey, photo.string());
    app.context().config().set(Camera::kVideoKey, video.string());
    auto shot = take(Camera::Media::Photo);
    ASSERT_FALSE(shot.cancelled);
    EXPECT_EQ(shot.image->pixelSize(), (Size{8, 6}));
    // Two recordings of the same configured clip must land in two distinct files inside the
    // sandbox's tmp folder, and each must still be a playable video.
    auto first = take(Camera::Media::Video);
    auto second = take(Camera::Media::Video);
    ASSERT_FALSE(first.cancelled);
    EXPECT_NE(first.videoFile, second.videoFile) << "each recording is a file of its own";
    EXPECT_EQ(first.videoFile.parent_path(), app.context().sandbox().tmp());
    EXPECT_TRUE(VideoExport::duration(first.videoFile));

    // Pointing the video key at the PNG yields a cancelled capture rather than a broken video.
    app.context().config().set(Camera::kVideoKey, photo.string());
    EXPECT_TRUE(take(Camera::Media::Video).cancelled) << "a picture is no video";

    // A phone without a camera: none is offered, and nothing is taken.
    EXPECT_TRUE(Camera::isAvailable());
    // The video key goes back to the real clip, so only the availability key can explain the
    // cancellations that follow.
    app.context().config().set(Camera::kVideoKey, video.string());
    // An availability of none makes isAvailable false and cancels both kinds of capture; setting
    // it back to available restores them.
    app.context().config().set(Camera::kAvailabilityKey, "none");
    EXPECT_FALSE(Camera::isAvailable());
    EXPECT_TRUE(take(Camera::Media::Photo).cancelled);
    EXPECT_TRUE(take(Camera::Media::Video).cancelled);
    app.context().config().set(Camera::kAvailabilityKey, "available");
    EXPECT_TRUE(Camera::isAvailable());
    EXPECT_FALSE(take(Camera::Media::Photo).cancelled);
}

// The edge of a picture whose 8-pixel strip is brightest, read from its PNG bytes.
std::string brightestEdge(const Image& picture) {
    // The still's encoded bytes, which this function expects to be PNG.
    const auto& png = *picture.data();
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_PNG);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // This text is returned whenever a step fails or the frame is not packed 8-bit RGB, so a
    // comparison with an edge name then fails visibly.
    std::string edge = "(not decoded)";
    // The decoder reads a little past the end of its input: the packet has the padding it needs.
    const bool copied = av_new_packet(packet, int(png.size())) == 0;
    if (copied)
        std::copy(png.begin(), png.end(), packet->data);
    // Each stage runs only if the one before succeeded; short-circuit evaluation stops at the
    // first non-zero return.
    if (copied && avcodec_open2(ctx, codec, nullptr) == 0 && avcodec_send_packet(ctx, packet) == 0 &&
        avcodec_receive_frame(ctx, frame) == 0 && frame->format == AV_PIX_FMT_RGB24) {
        const int w = frame->width, h = frame->height;
        // Averages one channel over the rectangle [x0,x1) by [y0,y1). Each RGB24 pixel is 3 bytes,
        // so x * 3 + 1 picks its green byte, and rows are stepped by linesize, which may exceed 3
        // * width.
        auto mean = [&](int x0, int y0, int x1, int y1) {
            double sum = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    sum += frame->data[0][y * frame->linesize[0] + x * 3 + 1];
            return sum / ((x1 - x0) * (y1 - y0));
        };
        // The map is keyed by mean brightness over an 8-pixel-deep strip, so rbegin() yields the
        // edge with the highest mean. On an exact tie the map keeps only the first listed edge, in
        // the order left, right, top, bottom.
        std::map<double, std::string> strips{{mean(0, 0, 8, h), "left"},
                                             {mean(w - 8, 0, w, h), "right"},
                                             {mean(0, 0, w, 8), "top"},
                                             {mean(0, h - 8, w, h), "bottom"}};
        edge = strips.rbegin()->second;
    }
    // Freed in reverse order of allocation on every path, whether or not a frame was decoded.
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    return edge;
}

// A phone held upright records its pictures on their side with a transform that turns them: the stills
// and the exports show them upright, and an export carries no transform, so it shows upright everywhere.
// A link planted where the camera would put its copy (in the app's tmp folder, which other code may share)
// is a name taken: the recording goes to the next free name, and the file the link points at is untouched.
TEST_F(VideoExportTest, TheCamerasCopyPassesOverALinkAtItsName) {
    TestApp app;
    const auto video = dir / "clip.mp4";
    ASSERT_EQ(writeTinyVideo(video), "");
    app.context().config().set(Camera::kVideoKey, video.string());
    // The camera's copies go into this tmp folder, which is created here so the link can be
    // planted before the capture.
    const auto tmp = app.context().sandbox().tmp();
    std::filesystem::create_directories(tmp);
    const auto outside = dir / "outside.mp4";
    std::ofstream(outside) << "not to be written";
    // The link takes the first name the camera would use, capture-1.mp4, and points at a file
    // outside the sandbox.
    std::filesystem::create_symlink(outside, tmp / "capture-1.mp4");

    Camera::Result result;
    Camera::take(Camera::Media::Video, [&](const Camera::Result& r) { result = r; });
    app.runLoop().runUntilIdle();
    ASSERT_FALSE(result.cancelled);
    // The camera passes over the taken name to the next number.
    EXPECT_EQ(result.videoFile, tmp / "capture-2.mp4");
    EXPECT_TRUE(VideoExport::duration(result.videoFile));
    // The link itself stays in place, and its target keeps its text.
    EXPECT_TRUE(std::filesystem::is_symlink(tmp / "capture-1.mp4"));
    std::ifstream in(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not to be written");
}

TEST_F(VideoExportTest, StillsAndExportsOfATurnedRecordingAreUpright) {
    // Each case pairs a turn in degrees with the size shown upright: a quarter turn either way
    // swaps 64 by 48 to 48 by 64.
    struct Case {
        const char* name;
        int turn;
        Size shown;
        const char* bandEdge; // the first picture's band, recorded at the left edge
    } cases[] = {
        {"no transform", 0, {64, 48}, "left"},
        {"portrait, turned a quarter clockwise", 90, {48, 64}, "top"},
        {"upside down", 180, {64, 48}, "right"},
        {"portrait, turned a quarter counter-clockwise", 270, {48, 64}, "bottom"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = dir / (std::to_string(c.turn) + ".mp4");
        ASSERT_EQ(writeTinyVideo(source, 10, 64, 48, c.turn), "");
        // Bounds of 1000 leave the still at its full shown size.
        auto still = VideoExport::still(source, 0, 1000, 1000);
        ASSERT_TRUE(still && still->data());
        EXPECT_EQ(still->pixelSize(), c.shown);
        EXPECT_EQ(brightestEdge(*still), c.bandEdge);
        // Worked fit for the 90-degree case: shown 48 by 64 into 32 by 32 scales by min(32/48,
        // 32/64) = 0.5, giving 24 by 32. The fit therefore uses the turned size, not the recorded
        // one.
        auto fitted = VideoExport::still(source, 0, 32, 32);
        ASSERT_TRUE(fitted);
        EXPECT_EQ(fitted->pixelSize(), (Size{c.shown.width / 2, c.shown.height / 2})) << "fitted as shown";

        const auto output = dir / (std::to_string(c.turn) + "-export.mp4");
        // The export must bake the turn into its pixels: its still has the same shown size and
        // band edge as the source's.
        ASSERT_EQ(VideoExport::exportNow(source, output, VideoExport::kPresetMediumQuality), "");
        auto exported = VideoExport::still(output, 0, 1000, 1000);
        ASSERT_TRUE(exported && exported->data());
        EXPECT_EQ(exported->pixelSize(), c.shown);
        EXPECT_EQ(brightestEdge(*exported), c.bandEdge);
    }
}

// A portrait recording wider than the medium size is fitted upright: 480 by 360 at most, on its side.
TEST_F(VideoExportTest, ATurnedRecordingIsFittedToMediumQualityUpright) {
    const auto source = dir / "portrait.mp4";
    // Recorded at 960 by 540 with a quarter turn, so it shows as 540 by 960.
    ASSERT_EQ(writeTinyVideo(source, 5, 960, 540, 90), "");
    const auto output = dir / "portrait-export.mp4";
    ASSERT_EQ(VideoExport::exportNow(source, output, VideoExport::kPresetMediumQuality), "");
    auto still = VideoExport::still(output, 0, 10000, 10000);
    ASSERT_TRUE(still);
    // Worked fit: 540 by 960 into 480 by 360 scales by min(480/540, 360/960) = 0.375, giving 202.5
    // by 360, which comes out 202 wide.
    EXPECT_EQ(still->pixelSize(), (Size{202, 360}));
}

} // namespace
