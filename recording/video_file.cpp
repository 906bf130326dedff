#include "recording/video_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

#include "recording/recording_file_name.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/common.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libavutil/rational.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr AVRational kMilliseconds{1, 1000};
constexpr int kIoBufferBytes = 64 * 1024;
// A cluster closes once it spans this long; a crash loses at most the open one.
constexpr const char* kClusterMilliseconds = "500";
// A key frame every two seconds or so keeps the file seekable.
constexpr int kKeyFrameInterval = 50;

// FFV1 keeps exactly the buffer's pixels. libx264 writes grey and colour as High profile
// 4:2:0, grey with neutral chroma: the one H.264 form that browsers, phones, hardware
// decoders and every desktop player open.
AVPixelFormat EncodedFormat(const std::string& encoder, bool grey) {
  if (encoder == "ffv1") return grey ? AV_PIX_FMT_GRAY8 : AV_PIX_FMT_BGR0;
  return AV_PIX_FMT_YUV420P;
}

// The size the encoder takes: the picture's, grown to whole chroma samples, which 4:2:0
// H.264 needs (its cropping cannot take off a single line or column).
int CodedLength(int length, int chromaShift) {
  const int unit = 1 << chromaShift;
  return (length + unit - 1) / unit * unit;
}

// Repeats the picture's last column and line into the coded size's extra ones, so the
// edge costs the encoder next to nothing. For planar formats of one byte a sample, the
// only ones that are ever coded larger than the picture.
void PadEdges(AVFrame& frame, int width, int height) {
  const auto format = static_cast<AVPixelFormat>(frame.format);
  const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(format);
  for (int plane = 0; plane < av_pix_fmt_count_planes(format); ++plane) {
    const bool chroma = plane == 1 || plane == 2;
    const int shiftX = chroma ? layout->log2_chroma_w : 0;
    const int shiftY = chroma ? layout->log2_chroma_h : 0;
    const int usedColumns = AV_CEIL_RSHIFT(width, shiftX);
    const int usedRows = AV_CEIL_RSHIFT(height, shiftY);
    const int codedColumns = AV_CEIL_RSHIFT(frame.width, shiftX);
    const int codedRows = AV_CEIL_RSHIFT(frame.height, shiftY);
    uint8_t* const data = frame.data[plane];
    const ptrdiff_t stride = frame.linesize[plane];
    if (codedColumns > usedColumns)
      for (int y = 0; y < usedRows; ++y) {
        uint8_t* row = data + stride * y;
        std::memset(row + usedColumns, row[usedColumns - 1],
                    static_cast<size_t>(codedColumns - usedColumns));
      }
    for (int y = usedRows; y < codedRows; ++y)
      std::memcpy(data + stride * y, data + stride * (usedRows - 1),
                  static_cast<size_t>(codedColumns));
  }
}

std::string CreationTime(std::chrono::system_clock::time_point created) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(created);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000000Z", &utc);
  return text;
}

std::string ErrorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

// Matroska's FieldOrder: the top field coded and shown first, or the bottom one.
AVFieldOrder FieldOrderOf(RecordedPicture::Fields scan) {
  switch (scan) {
    case RecordedPicture::Fields::TopFirst:
      return AV_FIELD_TT;
    case RecordedPicture::Fields::BottomFirst:
      return AV_FIELD_BB;
    default:
      return AV_FIELD_PROGRESSIVE;
  }
}

}  // namespace

VideoFile::~VideoFile() {
  Close();
}

int VideoFile::WriteBytes(void* opaque, uint8_t* data, int size) {
  auto& file = *static_cast<VideoFile*>(opaque);
  int left = size;
  while (left > 0) {
    const ssize_t written =
        pwrite(file.descriptor_, data, static_cast<size_t>(left), file.position_);
    if (written < 0) {
      if (errno == EINTR) continue;
      file.writeErrno_ = errno;
      return AVERROR(errno);
    }
    data += written;
    left -= static_cast<int>(written);
    file.position_ += written;
    if (file.position_ > file.bytes_.load(std::memory_order_relaxed))
      file.bytes_.store(file.position_, std::memory_order_relaxed);
  }
  return size;
}

int64_t VideoFile::SeekTo(void* opaque, int64_t offset, int whence) {
  auto& file = *static_cast<VideoFile*>(opaque);
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
      return file.bytes_.load(std::memory_order_relaxed);
    case SEEK_SET:
      file.position_ = offset;
      return offset;
    case SEEK_CUR:
      file.position_ += offset;
      return file.position_;
    case SEEK_END:
      file.position_ = file.bytes_.load(std::memory_order_relaxed) + offset;
      return file.position_;
    default:
      return AVERROR(EINVAL);
  }
}

std::string VideoFile::Reason(int error) const {
  if (writeErrno_ != 0) return std::strerror(writeErrno_);
  return ErrorText(error);
}

std::string VideoFile::Open(const Description& description) {
  std::string reason = Create(description);
  if (reason.empty()) return reason;
  // A file that could not be started leaves nothing behind: not the encoder, not the file.
  const bool created = descriptor_ >= 0;
  Close();
  if (created) unlink(path_.c_str());
  return reason;
}

// Created here and only here, so an existing file is never replaced, not even one that
// appears between choosing the name and opening it: two windows of one input, or a
// recording restarted within the second, each get a file of their own.
int VideoFile::CreateNumbered(const std::string& wanted) {
  constexpr int kMostNumbers = 9999;
  path_ = wanted;
  for (int number = 2;; ++number) {
    const int descriptor = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor >= 0 || errno != EEXIST || number > kMostNumbers) return descriptor;
    path_ = NumberedFileName(wanted, number);
  }
}

std::string VideoFile::Create(const Description& description) {
  // What fails reaches the user as a message; the libraries' chatter stays out of stderr.
  av_log_set_level(AV_LOG_ERROR);
  picture_ = description.Picture;
  path_ = description.Path;
  const AVCodec* codec = avcodec_find_encoder_by_name(description.Encoder.c_str());
  if (!codec) return "the installed libavcodec has no " + description.Encoder + " encoder";

  descriptor_ = CreateNumbered(description.Path);
  if (descriptor_ < 0) return std::strerror(errno);

  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
  io_ = avio_alloc_context(buffer, kIoBufferBytes, 1, this, nullptr, &VideoFile::WriteBytes,
                           &VideoFile::SeekTo);
  int error = avformat_alloc_output_context2(&format_, nullptr, "matroska", nullptr);
  if (error < 0) return ErrorText(error);
  format_->pb = io_;
  format_->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_FLUSH_PACKETS;
  format_->flush_packets = 1;
  av_dict_set(&format_->metadata, "title", description.Title.c_str(), 0);
  av_dict_set(&format_->metadata, "creation_time", CreationTime(description.Created).c_str(), 0);

  encoder_ = avcodec_alloc_context3(codec);
  encoder_->pix_fmt = EncodedFormat(description.Encoder, picture_.Grey);
  const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(encoder_->pix_fmt);
  encoder_->width = CodedLength(picture_.Width, layout->log2_chroma_w);
  encoder_->height = CodedLength(picture_.Height, layout->log2_chroma_h);
  // A picture coded larger says its own shape: the display aspect ratio of the file's
  // track (Matroska's DisplayWidth and DisplayHeight, unit "display aspect ratio") is the
  // picture's width to its height, and the H.264 stream's sample aspect ratio matches it.
  if (encoder_->width != picture_.Width || encoder_->height != picture_.Height)
    av_reduce(&encoder_->sample_aspect_ratio.num, &encoder_->sample_aspect_ratio.den,
              int64_t{picture_.Width} * encoder_->height,
              int64_t{encoder_->width} * picture_.Height, INT_MAX);
  encoder_->time_base = kMilliseconds;
  encoder_->field_order = FieldOrderOf(picture_.Scan);
  // H.264 keeps a woven frame's fields apart only when coded interlaced.
  if (picture_.Scan != RecordedPicture::Fields::Progressive && description.Encoder == "libx264")
    encoder_->flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
  encoder_->gop_size = kKeyFrameInterval;
  encoder_->thread_count = 1;
  if (format_->oformat->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* codecOptions = nullptr;
  if (description.Encoder == "libx264") {
    av_dict_set(&codecOptions, "preset", "veryfast", 0);
    av_dict_set(&codecOptions, "profile", "high", 0);
    // No frames held back for reordering or look-ahead: each frame is in the file as soon
    // as its cluster closes.
    av_dict_set(&codecOptions, "tune", "zerolatency", 0);
    av_dict_set(&codecOptions, "crf", "18", 0);
  } else if (description.Encoder == "ffv1") {
    av_dict_set(&codecOptions, "level", "3", 0);
    av_dict_set(&codecOptions, "slicecrc", "1", 0);
  }
  error = avcodec_open2(encoder_, codec, &codecOptions);
  av_dict_free(&codecOptions);
  if (error < 0) return "the " + description.Encoder + " encoder: " + ErrorText(error);

  stream_ = avformat_new_stream(format_, nullptr);
  stream_->time_base = kMilliseconds;
  stream_->sample_aspect_ratio = encoder_->sample_aspect_ratio;
  avcodec_parameters_from_context(stream_->codecpar, encoder_);
  av_dict_set(&stream_->metadata, "title", description.Title.c_str(), 0);

  const AVPixelFormat source = picture_.Grey ? AV_PIX_FMT_GRAY8 : AV_PIX_FMT_BGR24;
  scaler_ =
      sws_getContext(picture_.Width, picture_.Height, source, picture_.Width, picture_.Height,
                     encoder_->pix_fmt, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  if (!scaler_ || !frame_ || !packet_) return "out of memory";
  frame_->format = encoder_->pix_fmt;
  frame_->width = encoder_->width;
  frame_->height = encoder_->height;
  frame_->interlaced_frame = picture_.Scan != RecordedPicture::Fields::Progressive;
  frame_->top_field_first = picture_.Scan == RecordedPicture::Fields::TopFirst;
  if ((error = av_frame_get_buffer(frame_, 0)) < 0) return ErrorText(error);

  AVDictionary* muxerOptions = nullptr;
  av_dict_set(&muxerOptions, "cluster_time_limit", kClusterMilliseconds, 0);
  error = avformat_write_header(format_, &muxerOptions);
  av_dict_free(&muxerOptions);
  if (error < 0) return Reason(error);
  return Sync();
}

std::string VideoFile::Write(const uint8_t* bits, int64_t milliseconds) {
  int error = av_frame_make_writable(frame_);
  if (error < 0) return ErrorText(error);
  // The buffer's rows run bottom-up: start at its last row and step backwards.
  const int rowBytes = picture_.RowBytes();
  const uint8_t* const rows[1] = {bits + static_cast<ptrdiff_t>(picture_.Height - 1) * rowBytes};
  const int strides[1] = {-rowBytes};
  sws_scale(scaler_, rows, strides, 0, picture_.Height, frame_->data, frame_->linesize);
  PadEdges(*frame_, picture_.Width, picture_.Height);
  frame_->pts = milliseconds;
  return SendToEncoder(frame_);
}

std::string VideoFile::SendToEncoder(const AVFrame* frame) {
  int error = avcodec_send_frame(encoder_, frame);
  if (error < 0) return ErrorText(error);
  for (;;) {
    error = avcodec_receive_packet(encoder_, packet_);
    if (error == AVERROR(EAGAIN) || error == AVERROR_EOF) break;
    if (error < 0) return ErrorText(error);
    av_packet_rescale_ts(packet_, encoder_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    error = av_write_frame(format_, packet_);
    av_packet_unref(packet_);
    if (error < 0) return Reason(error);
  }
  return Sync();
}

std::string VideoFile::Sync() {
  if (bytes_.load(std::memory_order_relaxed) == synced_) return {};
  if (fdatasync(descriptor_) != 0) return std::strerror(errno);
  synced_ = bytes_.load(std::memory_order_relaxed);
  struct stat status {};
  if (fstat(descriptor_, &status) == 0 && status.st_nlink == 0)
    return "the file or its folder was removed";
  return {};
}

std::string VideoFile::Finish() {
  std::string reason = SendToEncoder(nullptr);
  if (reason.empty()) {
    const int error = av_write_trailer(format_);
    if (error < 0) reason = Reason(error);
  }
  // The trailer rewrote the file's head without growing it.
  if (reason.empty() && fdatasync(descriptor_) != 0) reason = std::strerror(errno);
  if (reason.empty() && close(descriptor_) != 0) reason = std::strerror(errno);
  descriptor_ = -1;
  Close();
  return reason;
}

void VideoFile::Close() {
  av_packet_free(&packet_);
  av_frame_free(&frame_);
  sws_freeContext(scaler_);
  scaler_ = nullptr;
  avcodec_free_context(&encoder_);
  if (format_) format_->pb = nullptr;
  avformat_free_context(format_);
  format_ = nullptr;
  if (io_) av_freep(&io_->buffer);
  avio_context_free(&io_);
  if (descriptor_ >= 0) close(descriptor_);
  descriptor_ = -1;
}
