#include "render/video/VideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

QString ffmpegReason(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return QString::fromLocal8Bit(text).toLower();
}

// Visually lossless for rendered pictures; the frames stay for anyone who
// needs them exactly.
constexpr const char* kConstantRateFactor = "18";
// x264's rate control gives a frame bits by how long it is shown, so at 120
// frames per second each frame would get a fifth of what it gets at 25 (and
// lose some 4 dB), at 1 a great deal more. Films are looked at frame by frame
// as much as played: the encoder is told this one rate, whatever the film's,
// so every rate gets the quality the rate factor gives at 25; the file's own
// timestamps carry the film's rate, which is what players follow.
constexpr int kRateControlFramesPerSecond = 25;
constexpr size_t kScalerSlack = 64;

} // namespace

struct VideoEncoder::Contexts {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    bool fileOpen = false;
    bool headerWritten = false;
    int width = 0;
    int height = 0;
    int64_t nextPts = 0;
    velmora::video::FrameRate rate; // the film's, as the file's timestamps say
    std::vector<unsigned char> padded; // the RGB frame at the padded size

    ~Contexts()
    {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format && fileOpen)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }
};

VideoEncoder::VideoEncoder() = default;
VideoEncoder::~VideoEncoder() = default;

bool VideoEncoder::open(const QByteArray& fileName, int width, int height,
                        velmora::video::FrameRate rate, QString* reason)
{
    contexts_ = std::make_unique<Contexts>();
    Contexts& c = *contexts_;
    c.width = width;
    c.height = height;
    const int paddedWidth = paddedSide(width);
    const int paddedHeight = paddedSide(height);

    // The encoder's statistics are no news for the user; failures come back
    // through the results.
    av_log_set_level(AV_LOG_ERROR);
    int result = avformat_alloc_output_context2(&c.format, nullptr, "mp4", fileName.constData());
    if (result < 0 || !c.format) {
        *reason = QStringLiteral("the MP4 format is not available: ") + ffmpegReason(result);
        return false;
    }
    const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
    if (!encoder)
        encoder = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!encoder) {
        *reason = QStringLiteral("this FFmpeg has no H.264 encoder");
        return false;
    }
    c.stream = avformat_new_stream(c.format, nullptr);
    c.codec = avcodec_alloc_context3(encoder);
    c.frame = av_frame_alloc();
    c.packet = av_packet_alloc();
    if (!c.stream || !c.codec || !c.frame || !c.packet) {
        *reason = QStringLiteral("not enough memory for the video encoder");
        return false;
    }
    c.codec->width = paddedWidth;
    c.codec->height = paddedHeight;
    c.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    c.rate = rate;
    c.codec->time_base = AVRational {1, kRateControlFramesPerSecond};
    c.codec->framerate = AVRational {kRateControlFramesPerSecond, 1};
    c.codec->color_range = AVCOL_RANGE_MPEG;
    c.codec->colorspace = AVCOL_SPC_SMPTE170M;
    if (c.format->oformat->flags & AVFMT_GLOBALHEADER)
        c.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(c.codec->priv_data, "crf", kConstantRateFactor, 0);
    if ((result = avcodec_open2(c.codec, encoder, nullptr)) < 0) {
        *reason = QStringLiteral("the H.264 encoder refused %1x%2 frames: ")
                      .arg(paddedWidth)
                      .arg(paddedHeight)
            + ffmpegReason(result);
        return false;
    }
    avcodec_parameters_from_context(c.stream->codecpar, c.codec);
    c.stream->time_base = AVRational {rate.denominator, rate.numerator};
    c.stream->avg_frame_rate = AVRational {rate.numerator, rate.denominator};

    c.frame->format = AV_PIX_FMT_YUV420P;
    c.frame->width = paddedWidth;
    c.frame->height = paddedHeight;
    c.scaler =
        sws_getContext(paddedWidth, paddedHeight, AV_PIX_FMT_RGB24, paddedWidth, paddedHeight,
                       AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (av_frame_get_buffer(c.frame, 0) < 0 || !c.scaler) {
        *reason = QStringLiteral("not enough memory for the video frames");
        return false;
    }
    // swscale's vector code may read a little past the last pixel.
    c.padded.resize(size_t(paddedWidth) * paddedHeight * 3 + kScalerSlack);

    if ((result = avio_open(&c.format->pb, fileName.constData(), AVIO_FLAG_WRITE)) < 0) {
        *reason = ffmpegReason(result);
        return false;
    }
    c.fileOpen = true;
    if ((result = avformat_write_header(c.format, nullptr)) < 0) {
        *reason = ffmpegReason(result);
        return false;
    }
    c.headerWritten = true;
    return true;
}

bool VideoEncoder::addFrame(const unsigned char* rgb, int rowBytes, QString* reason)
{
    Contexts& c = *contexts_;
    const int paddedWidth = c.codec->width;
    const size_t paddedRow = size_t(paddedWidth) * 3;
    const size_t row = size_t(c.width) * 3;
    for (int y = 0; y < c.codec->height; ++y) {
        const unsigned char* source = rgb + std::ptrdiff_t(std::min(y, c.height - 1)) * rowBytes;
        unsigned char* target = c.padded.data() + y * paddedRow;
        std::copy(source, source + row, target);
        if (paddedWidth > c.width) // the last column once more
            std::copy(source + row - 3, source + row, target + row);
    }
    if (av_frame_make_writable(c.frame) < 0) {
        *reason = QStringLiteral("not enough memory for the video frames");
        return false;
    }
    const uint8_t* sourcePlanes[1] = {c.padded.data()};
    const int sourceStrides[1] = {int(paddedRow)};
    sws_scale(c.scaler, sourcePlanes, sourceStrides, 0, c.codec->height, c.frame->data,
              c.frame->linesize);
    c.frame->pts = c.nextPts++;
    return encode(false, reason);
}

bool VideoEncoder::encode(bool flush, QString* reason)
{
    Contexts& c = *contexts_;
    int result = avcodec_send_frame(c.codec, flush ? nullptr : c.frame);
    if (result < 0) {
        *reason = QStringLiteral("the encoder failed: ") + ffmpegReason(result);
        return false;
    }
    while ((result = avcodec_receive_packet(c.codec, c.packet)) >= 0) {
        // The encoder counts frames; one frame lasts denominator/numerator seconds.
        av_packet_rescale_ts(c.packet, AVRational {c.rate.denominator, c.rate.numerator},
                             c.stream->time_base);
        c.packet->stream_index = c.stream->index;
        result = av_interleaved_write_frame(c.format, c.packet);
        if (result < 0) {
            *reason = ffmpegReason(result);
            return false;
        }
    }
    if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) {
        *reason = QStringLiteral("the encoder failed: ") + ffmpegReason(result);
        return false;
    }
    return true;
}

bool VideoEncoder::finish(QString* reason)
{
    Contexts& c = *contexts_;
    if (!encode(true, reason))
        return false;
    const int result = av_write_trailer(c.format);
    if (result < 0) {
        *reason = ffmpegReason(result);
        return false;
    }
    if (c.format->pb->error < 0) {
        *reason = ffmpegReason(c.format->pb->error);
        return false;
    }
    c.fileOpen = false;
    const int closed = avio_closep(&c.format->pb);
    if (closed < 0) {
        *reason = ffmpegReason(closed);
        return false;
    }
    return true;
}
