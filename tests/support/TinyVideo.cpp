#include "tests/support/TinyVideo.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include <cstdint>

std::string writeTinyVideo(const std::filesystem::path& file, int frames, int width, int height, int turn) {
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "mp4", file.string().c_str()) < 0)
        return "no mp4 muxer";
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVCodecContext* enc = avcodec_alloc_context3(codec);
    enc->width = width;
    enc->height = height;
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->time_base = {1, 10};
    enc->framerate = {10, 1};
    enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    std::string error;
    AVStream* stream = nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    auto drain = [&] {
        while (avcodec_receive_packet(enc, packet) == 0) {
            av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
            packet->stream_index = stream->index;
            av_interleaved_write_frame(out, packet);
        }
    };
    if (avcodec_open2(enc, codec, nullptr) < 0 || !(stream = avformat_new_stream(out, nullptr)) ||
        avcodec_parameters_from_context(stream->codecpar, enc) < 0 ||
        avio_open(&out->pb, file.string().c_str(), AVIO_FLAG_WRITE) < 0) {
        error = "cannot start the video";
    } else {
        stream->time_base = enc->time_base;
        if (turn % 360) {
            auto* matrix = reinterpret_cast<std::int32_t*>(
                av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(std::int32_t)));
            if (matrix)
                av_display_rotation_set(matrix, turn); // the matrix a phone held upright writes for 90
        }
        if (avformat_write_header(out, nullptr) < 0)
            error = "cannot write the header";
        frame->format = enc->pix_fmt;
        frame->width = width;
        frame->height = height;
        av_frame_get_buffer(frame, 0);
        for (int i = 0; error.empty() && i < frames; ++i) {
            av_frame_make_writable(frame);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    frame->data[0][y * frame->linesize[0] + x] = (x / 8 == i % (width / 8)) ? 235 : 128;
            for (int y = 0; y < height / 2; ++y)
                for (int x = 0; x < width / 2; ++x) {
                    frame->data[1][y * frame->linesize[1] + x] = 128;
                    frame->data[2][y * frame->linesize[2] + x] = 128;
                }
            frame->pts = i;
            if (avcodec_send_frame(enc, frame) < 0)
                error = "cannot encode";
            drain();
        }
        avcodec_send_frame(enc, nullptr);
        drain();
        av_write_trailer(out);
        avio_closep(&out->pb);
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&enc);
    avformat_free_context(out);
    return error;
}
