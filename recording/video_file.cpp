/*
 * Writes one Matroska file through libavformat using its own I/O callbacks. CreateNumbered opens
 * the descriptor; WriteBytes and SeekTo move a private position over it, and bytes_ records the
 * furthest offset written. Open runs Create to build the muxer, copy the encoder's codec
 * parameters and write the header, and on failure tears everything down and unlinks the file it
 * created. Each Write muxes one packet, then Sync calls fdatasync only when bytes_ has grown.
 * Finish writes the trailer, syncs and closes; Close, also run by the destructor, frees whatever
 * is still set up.
 */
#include "recording/video_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "recording/recording_file_name.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

namespace {

// Time base of the stream and of the times Write takes: one tick is one millisecond.
constexpr AVRational kMilliseconds{1, 1000};
// Size of the buffer given to avio_alloc_context; libavformat gathers output there before calling
// WriteBytes.
constexpr int kIoBufferBytes = 64 * 1024;
// A cluster closes once it spans this long; a crash loses at most the open one.
constexpr const char* kClusterMilliseconds = "500";

// Formats the time as UTC with a zero microsecond part; a time five seconds past noon ends in
// T12:00:05.000000Z. gmtime_r fills the local struct instead of shared static storage.
std::string CreationTime(std::chrono::system_clock::time_point created) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(created);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000000Z", &utc);
  return text;
}

// Turns a negative libav error code into its message through av_strerror.
std::string ErrorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

}  // namespace

VideoFile::~VideoFile() {
  Close();
}

// Write callback: pwrite at position_ until the whole buffer is written, retrying after EINTR and
// continuing after short writes, so it returns either size or a negative AVERROR. The failing
// errno is kept in writeErrno_ because libavformat passes on only the code. bytes_ only grows:
// rewriting the head after a seek back leaves it unchanged.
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

// Seek callback: it only moves position_, since pwrite takes the offset itself. AVSEEK_SIZE
// reports bytes_ as the file size, and the AVSEEK_FORCE bit is masked off before the switch.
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

// Prefers the system's text for a failed write, such as ENOSPC's, over libav's message for the
// code it returned.
std::string VideoFile::Reason(int error) const {
  if (writeErrno_ != 0) return std::strerror(writeErrno_);
  return ErrorText(error);
}

std::string VideoFile::Open(const Description& description, const AVCodecParameters& parameters) {
  std::string reason = Create(description, parameters);
  if (reason.empty()) return reason;
  // A file that could not be started leaves nothing behind: not the encoder, not the file.
  const bool created = descriptor_ >= 0;
  // Close frees the muxer and closes the descriptor. unlink runs only when a descriptor was
  // obtained, so a name held by someone else's file is never removed.
  Close();
  if (created) unlink(path_.c_str());
  return reason;
}

// Created here and only here, so an existing file is never replaced, not even one that
// appears between choosing the name and opening it: two windows of one input, or a
// recording restarted within the second, each get a file of their own.
int VideoFile::CreateNumbered(const std::string& wanted) {
  // Names -2 through -9999 are tried. The iteration with number N opens the name made for N-1, so
  // it gives up after name -9999 also fails with EEXIST and returns -1 with errno still EEXIST.
  constexpr int kMostNumbers = 9999;
  path_ = wanted;
  for (int number = 2;; ++number) {
    // O_EXCL makes the existence check and the creation one step. Any error other than EEXIST
    // stops the loop at once, with errno left for the caller.
    const int descriptor = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor >= 0 || errno != EEXIST || number > kMostNumbers) return descriptor;
    path_ = NumberedFileName(wanted, number);
  }
}

std::string VideoFile::Create(const Description& description, const AVCodecParameters& parameters) {
  // What fails reaches the user as a message; the libraries' chatter stays out of stderr.
  av_log_set_level(AV_LOG_ERROR);
  path_ = description.Path;
  descriptor_ = CreateNumbered(description.Path);
  // errno still holds open's failure, because CreateNumbered returns straight after that call.
  if (descriptor_ < 0) return std::strerror(errno);

  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
  // Write flag 1 and `this` as the opaque pointer route every muxer write and seek to this
  // object's callbacks; no read callback is given.
  io_ = avio_alloc_context(buffer, kIoBufferBytes, 1, this, nullptr, &VideoFile::WriteBytes,
                           &VideoFile::SeekTo);
  int error = avformat_alloc_output_context2(&format_, nullptr, "matroska", nullptr);
  if (error < 0) return ErrorText(error);
  format_->pb = io_;
  // With AVFMT_FLAG_CUSTOM_IO, libavformat neither opens nor closes a file of its own. Flushing
  // packets pushes each packet's bytes to WriteBytes as it is written, so Sync sees bytes_ grow.
  format_->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_FLUSH_PACKETS;
  format_->flush_packets = 1;
  av_dict_set(&format_->metadata, "title", description.Title.c_str(), 0);
  av_dict_set(&format_->metadata, "creation_time", CreationTime(description.Created).c_str(), 0);

  stream_ = avformat_new_stream(format_, nullptr);
  packet_ = av_packet_alloc();
  if (!stream_ || !packet_) return "out of memory";
  if ((error = avcodec_parameters_copy(stream_->codecpar, &parameters)) < 0)
    return ErrorText(error);
  // This is only the requested time base; avformat_write_header may choose another, which is why
  // Write rescales the times.
  stream_->time_base = kMilliseconds;
  stream_->sample_aspect_ratio = parameters.sample_aspect_ratio;
  av_dict_set(&stream_->metadata, "title", description.Title.c_str(), 0);

  AVDictionary* muxerOptions = nullptr;
  av_dict_set(&muxerOptions, "cluster_time_limit", kClusterMilliseconds, 0);
  error = avformat_write_header(format_, &muxerOptions);
  // Freed whether or not the header was written; any option the muxer did not take would otherwise
  // stay allocated.
  av_dict_free(&muxerOptions);
  if (error < 0) return Reason(error);
  // Syncs the header, so even a file that never receives a packet is on disk.
  return Sync();
}

std::string VideoFile::Write(const AVPacket& packet, int64_t milliseconds) {
  // A new reference to the caller's packet lets times and stream index be set without touching the
  // original; av_packet_unref drops it again after muxing.
  int error = av_packet_ref(packet_, &packet);
  if (error < 0) return ErrorText(error);
  packet_->pts = milliseconds;
  packet_->dts = milliseconds;
  packet_->duration = 0;
  // Converts from milliseconds to the stream's time base; with a 1/1000 base, 40 stays 40.
  av_packet_rescale_ts(packet_, kMilliseconds, stream_->time_base);
  packet_->stream_index = stream_->index;
  // With one stream and rising times there is nothing to interleave, so packets go straight to the
  // muxer.
  error = av_write_frame(format_, packet_);
  av_packet_unref(packet_);
  if (error < 0) return Reason(error);
  return Sync();
}

std::string VideoFile::Sync() {
  // Skips fdatasync when no byte has been added since the last sync.
  if (bytes_.load(std::memory_order_relaxed) == synced_) return {};
  if (fdatasync(descriptor_) != 0) return std::strerror(errno);
  synced_ = bytes_.load(std::memory_order_relaxed);
  struct stat status {};
  // A link count of 0 means the file was unlinked while open; writing would go on into a file
  // nobody can reach, so it is reported as a failure.
  if (fstat(descriptor_, &status) == 0 && status.st_nlink == 0)
    return "the file or its folder was removed";
  return {};
}

std::string VideoFile::Finish() {
  std::string reason;
  // Each later step runs only while no earlier one failed, so the reason returned is the first
  // failure.
  const int error = av_write_trailer(format_);
  if (error < 0) reason = Reason(error);
  // The trailer rewrote the file's head without growing it.
  if (reason.empty() && fdatasync(descriptor_) != 0) reason = std::strerror(errno);
  if (reason.empty() && close(descriptor_) != 0) reason = std::strerror(errno);
  descriptor_ = -1;
  Close();
  return reason;
}

void VideoFile::Close() {
  // Every pointer is reset to null and descriptor_ to -1, so a second call finds nothing left.
  av_packet_free(&packet_);
  // pb is detached before the format context is freed; the custom AVIO context is then freed here,
  // its buffer separately because avio_context_free leaves the buffer alone.
  if (format_) format_->pb = nullptr;
  avformat_free_context(format_);
  format_ = nullptr;
  if (io_) av_freep(&io_->buffer);
  avio_context_free(&io_);
  if (descriptor_ >= 0) close(descriptor_);
  descriptor_ = -1;
}
