// Decodes a video file back into RGB frames for the tests, through the same
// FFmpeg libraries the writer uses, and reads the JPEG frames to compare.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <vtkImageData.h>
#include <vtkJPEGReader.h>
#include <vtkNew.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora::test {

struct DecodedVideo {
    bool ok = false;
    QString codec;
    QString pixelFormat;
    int width = 0;
    int height = 0;
    double framesPerSecond = 0;
    std::vector<std::vector<unsigned char>> frames; // RGB, rows top to bottom
};

inline void convertFrame(const AVFrame* frame, DecodedVideo* video)
{
    SwsContext* scaler =
        sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                       frame->height, AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr, nullptr);
    // swscale's vector code may write a little past the last pixel.
    std::vector<unsigned char> rgb(size_t(frame->width) * frame->height * 3 + 64);
    uint8_t* planes[1] = {rgb.data()};
    const int strides[1] = {frame->width * 3};
    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    sws_freeContext(scaler);
    video->frames.push_back(std::move(rgb));
}

inline DecodedVideo decodeVideo(const QString& path)
{
    DecodedVideo video;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return video;
    avformat_find_stream_info(format, nullptr);
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    AVCodecContext* codec = stream >= 0 ? avcodec_alloc_context3(decoder) : nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (codec && avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) >= 0
        && avcodec_open2(codec, decoder, nullptr) >= 0) {
        video.codec = QString::fromLatin1(decoder->name);
        video.pixelFormat = QString::fromLatin1(av_get_pix_fmt_name(codec->pix_fmt));
        video.width = codec->width;
        video.height = codec->height;
        video.framesPerSecond = av_q2d(format->streams[stream]->avg_frame_rate);
        auto receive = [&] {
            while (avcodec_receive_frame(codec, frame) >= 0)
                convertFrame(frame, &video);
        };
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0)
                receive();
            av_packet_unref(packet);
        }
        avcodec_send_packet(codec, nullptr);
        receive();
        video.ok = true;
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return video;
}

// A JPEG frame as RGB rows from top to bottom, like a decoded video frame.
inline std::vector<unsigned char> readJpegTopDown(const QString& path, int* width, int* height)
{
    vtkNew<vtkJPEGReader> reader;
    reader->SetFileName(QFile::encodeName(path).constData());
    reader->Update();
    int dimensions[3];
    reader->GetOutput()->GetDimensions(dimensions);
    *width = dimensions[0];
    *height = dimensions[1];
    const auto* pixels = static_cast<const unsigned char*>(reader->GetOutput()->GetScalarPointer());
    const size_t row = size_t(*width) * 3;
    std::vector<unsigned char> topDown(row * *height);
    for (int y = 0; y < *height; ++y)
        std::copy(pixels + (*height - 1 - y) * row, pixels + (*height - y) * row,
                  topDown.data() + y * row);
    return topDown;
}

// Peak signal-to-noise ratio of two RGB pictures over the first one's size
// (the second may be wider and taller: a padded video frame).
inline double psnr(const unsigned char* a, int width, int height, const unsigned char* b,
                   int bWidth)
{
    double squares = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 3; ++x) {
            const double d = double(a[size_t(y) * width * 3 + x]) - b[size_t(y) * bWidth * 3 + x];
            squares += d * d;
        }
    const double mean = squares / (double(width) * height * 3);
    return mean == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mean);
}

// The PSNR of decoded frame `index` against the JPEG it was made from; the
// JPEG's size in *width and *height when given.
inline double framePsnr(const DecodedVideo& video, size_t index, const QString& jpegPath,
                        int* width = nullptr, int* height = nullptr)
{
    int jpegWidth = 0;
    int jpegHeight = 0;
    const std::vector<unsigned char> jpeg = readJpegTopDown(jpegPath, &jpegWidth, &jpegHeight);
    if (width)
        *width = jpegWidth;
    if (height)
        *height = jpegHeight;
    return psnr(jpeg.data(), jpegWidth, jpegHeight, video.frames[index].data(), video.width);
}

} // namespace velmora::test
