// The FFmpeg work of platform::VideoExport, built as a shared module of its own (the only code linked with
// the FFmpeg libraries) that VideoExport.cpp opens on the first video it reads.
#include "platform/media/VideoCodecModule.h"

#include "platform/media/VideoExport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

struct FormatInput {
    AVFormatContext* ctx = nullptr;
    ~FormatInput() { avformat_close_input(&ctx); }
};
struct CodecContext {
    AVCodecContext* ctx = nullptr;
    ~CodecContext() { avcodec_free_context(&ctx); }
};
struct Frame {
    AVFrame* frame = av_frame_alloc();
    ~Frame() { av_frame_free(&frame); }
};
struct Packet {
    AVPacket* packet = av_packet_alloc();
    ~Packet() { av_packet_free(&packet); }
};
struct Scaler {
    SwsContext* ctx = nullptr;
    ~Scaler() { sws_freeContext(ctx); }
};

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// An opened video file with a decoder for its first video track.
struct Input {
    FormatInput format;
    CodecContext decoder;
    int video = -1;

    // "" when the file is a decodable video.
    std::string open(const std::filesystem::path& source) {
        // The libraries' notes about what they work around would fill the console; errors still show.
        static std::once_flag quiet;
        std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });
        if (int rc = avformat_open_input(&format.ctx, source.string().c_str(), nullptr, nullptr); rc < 0)
            return "cannot open " + source.string() + ": " + avError(rc);
        if (int rc = avformat_find_stream_info(format.ctx, nullptr); rc < 0)
            return "cannot read " + source.string() + ": " + avError(rc);
        // A still picture opens as a one-picture "video"; the library does not list pictures as videos.
        const std::string_view demuxer = format.ctx->iformat->name;
        if (demuxer.find("image2") != std::string_view::npos || demuxer.ends_with("_pipe"))
            return source.string() + " is a picture, not a video";
        const AVCodec* codec = nullptr;
        video = av_find_best_stream(format.ctx, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (video < 0 || !codec)
            return source.string() + " has no video track that can be decoded";
        decoder.ctx = avcodec_alloc_context3(codec);
        if (!decoder.ctx || avcodec_parameters_to_context(decoder.ctx, format.ctx->streams[video]->codecpar) < 0 ||
            avcodec_open2(decoder.ctx, codec, nullptr) < 0)
            return "cannot decode the video of " + source.string();
        return {};
    }
    AVStream* stream() const { return format.ctx->streams[video]; }

    // How many quarter turns clockwise the track's transform turns its pictures to show them upright (a
    // phone held upright records its pictures on their side, with such a transform).
    int quarterTurns() const {
        const auto* matrix = reinterpret_cast<const std::int32_t*>(
            av_stream_get_side_data(stream(), AV_PKT_DATA_DISPLAYMATRIX, nullptr));
        if (!matrix)
            return 0;
        const double degrees = -av_display_rotation_get(matrix); // the transform turns counter-clockwise
        if (std::isnan(degrees))
            return 0;
        return ((int(std::lround(degrees / 90)) % 4) + 4) % 4;
    }

    // Decodes the video track in order, giving each picture to `take` until it returns false; the other
    // tracks' packets go to `other` when given. False when the decoder failed.
    bool decode(const std::function<bool(AVFrame*)>& take, const std::function<bool(AVPacket*)>& other = {}) {
        Packet packet;
        Frame frame;
        bool more = true;
        auto drain = [&]() {
            while (more) {
                int rc = avcodec_receive_frame(decoder.ctx, frame.frame);
                if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                    return true;
                if (rc < 0)
                    return false;
                more = take(frame.frame);
                av_frame_unref(frame.frame);
            }
            return true;
        };
        while (more && av_read_frame(format.ctx, packet.packet) >= 0) {
            bool ok = true;
            if (packet.packet->stream_index == video)
                ok = avcodec_send_packet(decoder.ctx, packet.packet) >= 0 && drain();
            else if (other)
                ok = other(packet.packet);
            av_packet_unref(packet.packet);
            if (!ok)
                return false;
        }
        if (more) {
            avcodec_send_packet(decoder.ctx, nullptr);
            return drain();
        }
        return true;
    }
};

// `width` by `height` fitted into the box (never enlarged), both even when `even`.
std::pair<int, int> fitted(int width, int height, int maxWidth, int maxHeight, bool even) {
    double scale = std::min({1.0, double(maxWidth) / width, double(maxHeight) / height});
    int w = std::max(1, int(width * scale + 0.5));
    int h = std::max(1, int(height * scale + 0.5));
    if (even) {
        w = std::max(2, w & ~1);
        h = std::max(2, h & ~1);
    }
    return {w, h};
}

// A plane of `width` by `height` samples (`stride` bytes a row, `bytesPerSample` each) turned clockwise
// by quarter turns into `to` (`toStride` bytes a row).
void turnPlane(const std::uint8_t* from, int stride, int width, int height, int bytesPerSample, int turns,
               std::uint8_t* to, int toStride) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int tx = x, ty = y;
            switch (turns) {
            case 1:
                tx = height - 1 - y, ty = x;
                break;
            case 2:
                tx = width - 1 - x, ty = height - 1 - y;
                break;
            case 3:
                tx = y, ty = width - 1 - x;
                break;
            default:
                break;
            }
            std::copy_n(from + std::ptrdiff_t(y) * stride + std::ptrdiff_t(x) * bytesPerSample, bytesPerSample,
                        to + std::ptrdiff_t(ty) * toStride + std::ptrdiff_t(tx) * bytesPerSample);
        }
}

// Width and height as shown after the turns.
std::pair<int, int> turned(int width, int height, int turns) {
    return turns % 2 ? std::pair{height, width} : std::pair{width, height};
}

// The export's output: a file descriptor, written and sought in place.
constexpr int kOutputBufferBytes = 64 * 1024;

int fdOf(void* opaque) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(opaque));
}

#if LIBAVFORMAT_VERSION_MAJOR >= 61
int writeOutput(void* opaque, const std::uint8_t* bytes, int size) {
#else
int writeOutput(void* opaque, std::uint8_t* bytes, int size) {
#endif
    int left = size;
    while (left > 0) {
        const ssize_t n = ::write(fdOf(opaque), bytes + (size - left), static_cast<std::size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return AVERROR(n < 0 ? errno : EIO);
        left -= static_cast<int>(n);
    }
    return size;
}

std::int64_t seekOutput(void* opaque, std::int64_t offset, int whence) {
    if (whence & AVSEEK_SIZE) {
        struct stat info {};
        return ::fstat(fdOf(opaque), &info) == 0 ? info.st_size : AVERROR(errno);
    }
    const off_t at = ::lseek(fdOf(opaque), static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : at;
}

std::string exportMedium(const std::filesystem::path& source, int output) {
    Input input;
    if (auto error = input.open(source); !error.empty())
        return error;

    AVFormatContext* out = nullptr;
    if (int rc = avformat_alloc_output_context2(&out, nullptr, "mp4", nullptr); rc < 0 || !out)
        return "cannot make an MPEG-4 file: " + avError(rc);
    struct OutputGuard {
        AVFormatContext*& ctx;
        ~OutputGuard() {
            if (ctx && ctx->pb) {
                av_freep(&ctx->pb->buffer);
                avio_context_free(&ctx->pb);
            }
            avformat_free_context(ctx);
        }
    } outputGuard{out};

    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec)
        return "no MPEG-4 encoder";
    CodecContext encoder;
    encoder.ctx = avcodec_alloc_context3(codec);
    // The export is written upright: the pictures are turned as the track's transform says and the copy
    // carries no transform of its own.
    const int turns = input.quarterTurns();
    auto [uprightWidth, uprightHeight] = turned(input.decoder.ctx->width, input.decoder.ctx->height, turns);
    auto [width, height] =
        fitted(uprightWidth, uprightHeight, VideoExport::kMediumWidth, VideoExport::kMediumHeight, true);
    // The decoded pictures are scaled to the export's size on their side, then turned.
    auto [scaledWidth, scaledHeight] = turned(width, height, turns);
    AVRational rate = av_guess_frame_rate(input.format.ctx, input.stream(), nullptr);
    if (rate.num <= 0 || rate.den <= 0 || av_q2d(rate) > 120)
        rate = {25, 1};
    encoder.ctx->width = width;
    encoder.ctx->height = height;
    encoder.ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder.ctx->time_base = av_inv_q(rate);
    encoder.ctx->framerate = rate;
    encoder.ctx->bit_rate = 700'000;
    encoder.ctx->gop_size = 12;
    if (out->oformat->flags & AVFMT_GLOBALHEADER)
        encoder.ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int rc = avcodec_open2(encoder.ctx, codec, nullptr); rc < 0)
        return "cannot start the encoder: " + avError(rc);
    AVStream* videoOut = avformat_new_stream(out, nullptr);
    if (!videoOut || avcodec_parameters_from_context(videoOut->codecpar, encoder.ctx) < 0)
        return "cannot add the video track";
    videoOut->time_base = encoder.ctx->time_base;

    // A sound track the MPEG-4 file can hold as it is.
    int audioIn = -1;
    AVStream* audioOut = nullptr;
    for (unsigned i = 0; i < input.format.ctx->nb_streams; ++i) {
        auto* par = input.format.ctx->streams[i]->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_AUDIO &&
            (par->codec_id == AV_CODEC_ID_AAC || par->codec_id == AV_CODEC_ID_MP3)) {
            audioOut = avformat_new_stream(out, nullptr);
            if (!audioOut || avcodec_parameters_copy(audioOut->codecpar, par) < 0)
                return "cannot add the sound track";
            audioOut->codecpar->codec_tag = 0;
            audioOut->time_base = input.format.ctx->streams[i]->time_base;
            audioIn = int(i);
            break;
        }
    }

    // The caller's descriptor, not a path FFmpeg would open (and follow a link at) itself.
    auto* buffer = static_cast<unsigned char*>(av_malloc(kOutputBufferBytes));
    out->pb = buffer ? avio_alloc_context(buffer, kOutputBufferBytes, 1, reinterpret_cast<void*>(std::intptr_t{output}),
                                          nullptr, writeOutput, seekOutput)
                     : nullptr;
    if (!out->pb) {
        av_free(buffer);
        return "out of memory";
    }
    out->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (int rc = avformat_write_header(out, nullptr); rc < 0)
        return "cannot write the MPEG-4 header: " + avError(rc);

    Scaler scaler;
    Frame scaled;
    scaled.frame->format = AV_PIX_FMT_YUV420P;
    scaled.frame->width = scaledWidth;
    scaled.frame->height = scaledHeight;
    Frame upright;
    upright.frame->format = AV_PIX_FMT_YUV420P;
    upright.frame->width = width;
    upright.frame->height = height;
    if (av_frame_get_buffer(scaled.frame, 0) < 0 || av_frame_get_buffer(upright.frame, 0) < 0)
        return "out of memory";
    Packet encoded;
    std::int64_t lastPts = -1;
    std::string failure;
    auto writeEncoded = [&]() {
        for (;;) {
            int rc = avcodec_receive_packet(encoder.ctx, encoded.packet);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return true;
            if (rc < 0) {
                failure = "the encoder failed: " + avError(rc);
                return false;
            }
            av_packet_rescale_ts(encoded.packet, encoder.ctx->time_base, videoOut->time_base);
            encoded.packet->stream_index = videoOut->index;
            rc = av_interleaved_write_frame(out, encoded.packet);
            if (rc < 0) {
                failure = "cannot write the video: " + avError(rc);
                return false;
            }
        }
    };
    const AVRational inBase = input.stream()->time_base;
    const std::int64_t start = input.stream()->start_time == AV_NOPTS_VALUE ? 0 : input.stream()->start_time;
    bool decoded = input.decode(
        [&](AVFrame* frame) {
            scaler.ctx =
                sws_getCachedContext(scaler.ctx, frame->width, frame->height, AVPixelFormat(frame->format), scaledWidth,
                                     scaledHeight, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
            if (!scaler.ctx || av_frame_make_writable(scaled.frame) < 0 || av_frame_make_writable(upright.frame) < 0) {
                failure = "cannot scale the picture";
                return false;
            }
            sws_scale(scaler.ctx, frame->data, frame->linesize, 0, frame->height, scaled.frame->data,
                      scaled.frame->linesize);
            AVFrame* picture = scaled.frame;
            if (turns) {
                for (int plane = 0; plane < 3; ++plane) {
                    const int shift = plane ? 1 : 0; // the colour planes are half the size
                    turnPlane(scaled.frame->data[plane], scaled.frame->linesize[plane], scaledWidth >> shift,
                              scaledHeight >> shift, 1, turns, upright.frame->data[plane],
                              upright.frame->linesize[plane]);
                }
                picture = upright.frame;
            }
            std::int64_t ts = frame->best_effort_timestamp == AV_NOPTS_VALUE
                                  ? lastPts + 1
                                  : av_rescale_q(frame->best_effort_timestamp - start, inBase, encoder.ctx->time_base);
            picture->pts = std::max(ts, lastPts + 1);
            lastPts = picture->pts;
            return avcodec_send_frame(encoder.ctx, picture) >= 0 && writeEncoded();
        },
        [&](AVPacket* packet) {
            if (packet->stream_index != audioIn)
                return true;
            av_packet_rescale_ts(packet, input.format.ctx->streams[audioIn]->time_base, audioOut->time_base);
            packet->stream_index = audioOut->index;
            packet->pos = -1;
            if (int rc = av_interleaved_write_frame(out, packet); rc < 0) {
                failure = "cannot write the sound: " + avError(rc);
                return false;
            }
            return true;
        });
    if (!decoded || !failure.empty())
        return failure.empty() ? "the video cannot be decoded" : failure;
    if (lastPts < 0)
        return "the video holds no picture";
    avcodec_send_frame(encoder.ctx, nullptr);
    if (!writeEncoded())
        return failure;
    if (int rc = av_write_trailer(out); rc < 0)
        return "cannot finish the MPEG-4 file: " + avError(rc);
    avio_flush(out->pb);
    if (out->pb->error < 0)
        return "cannot write the MPEG-4 file: " + avError(out->pb->error);
    return {};
}

bool isVideo(const std::filesystem::path& source) {
    Input input;
    return input.open(source).empty();
}

std::optional<double> duration(const std::filesystem::path& source) {
    Input input;
    if (!input.open(source).empty())
        return std::nullopt;
    if (input.format.ctx->duration != AV_NOPTS_VALUE)
        return double(input.format.ctx->duration) / AV_TIME_BASE;
    if (input.stream()->duration != AV_NOPTS_VALUE)
        return input.stream()->duration * av_q2d(input.stream()->time_base);
    return 0.0;
}

VideoCodecModule::Still still(const std::filesystem::path& source, double seconds, int maxWidth, int maxHeight) {
    Input input;
    if (!input.open(source).empty())
        return {};
    const AVRational base = input.stream()->time_base;
    const int turns = input.quarterTurns();
    VideoCodecModule::Still picture;
    input.decode([&](AVFrame* frame) {
        const bool last = frame->best_effort_timestamp == AV_NOPTS_VALUE ||
                          frame->best_effort_timestamp * av_q2d(base) + 1e-6 >= seconds;
        // Fitted as shown (upright), scaled on its side, then turned.
        auto [uprightWidth, uprightHeight] = turned(frame->width, frame->height, turns);
        auto [w, h] = fitted(uprightWidth, uprightHeight, maxWidth, maxHeight, false);
        auto [sw, sh] = turned(w, h, turns);
        Scaler scaler;
        scaler.ctx = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), sw, sh, AV_PIX_FMT_RGB24,
                                    SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (!scaler.ctx)
            return false;
        // The scaler writes whole vector blocks: its rows are padded to 64 bytes, with room past the last
        // one, and copied packed afterwards.
        const int stride = (sw * 3 + 63) & ~63;
        std::vector<std::uint8_t> padded(std::size_t(stride) * std::size_t(sh) + 64);
        std::uint8_t* planes[4] = {padded.data(), nullptr, nullptr, nullptr};
        int strides[4] = {stride, 0, 0, 0};
        sws_scale(scaler.ctx, frame->data, frame->linesize, 0, frame->height, planes, strides);
        std::vector<std::uint8_t> rgb(std::size_t(sw) * 3 * std::size_t(sh));
        for (int y = 0; y < sh; ++y)
            std::copy_n(padded.data() + std::ptrdiff_t(y) * stride, sw * 3, rgb.data() + std::ptrdiff_t(y) * sw * 3);
        if (turns) {
            std::vector<std::uint8_t> shown(rgb.size());
            turnPlane(rgb.data(), sw * 3, sw, sh, 3, turns, shown.data(), w * 3);
            rgb = std::move(shown);
        }
        picture = {std::move(rgb), w, h}; // the latest picture, in case none comes later
        return !last;
    });
    return picture;
}

} // namespace

} // namespace platform

extern "C" const platform::VideoCodecModule* hqVideoCodecModule() {
    static const platform::VideoCodecModule module{platform::isVideo, platform::exportMedium, platform::duration,
                                                   platform::still};
    return &module;
}
