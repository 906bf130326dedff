#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "recording/packet_queue.h"
#include "recording/packet_sink.h"

struct AVCodecParameters;
struct AVFormatContext;

// Sends one window's packets to one server on a thread of its own, which owns the
// connection (libavformat's muxer and protocol) from open to close: rtsp:// (ANNOUNCE and
// RECORD over TCP, or UDP with "?transport=udp"), rtmp:// (FLV) or srt:// (MPEG-TS, as
// caller). Every open, write and close has a deadline through the interrupt callback. A
// connection lost or refused is made again after PublishRetry's pauses for as long as the
// sender runs; while it is down, and whenever the server takes packets slower than they
// come, packets are dropped up to the next keyframe (PacketQueue), so the encoder never
// waits.
class StreamSender : public PacketSink {
 public:
  using Clock = std::chrono::steady_clock;
  struct Timing {
    // PublishRetry's unit: a second, shorter in tests.
    std::chrono::milliseconds RetryUnit{1000};
    // The most a connection takes to open, and a packet to be written.
    std::chrono::milliseconds OpenTimeout{5000};
    std::chrono::milliseconds WriteTimeout{2000};
    // The most closing takes once the sender is asked to stop.
    std::chrono::milliseconds Closing{500};
  };
  // What the main thread reads: copies.
  struct State {
    bool Connected = false;
    std::string Waiting;  // masked; empty while connected
    uint64_t Sent = 0;
    uint64_t Dropped = 0;
    uint64_t Attempts = 0;  // connections tried
  };
  // Called on the sender's thread as each packet has been written, with its time in
  // milliseconds as the encoder stamped it.
  using WrittenObserver = std::function<void(int64_t milliseconds, Clock::time_point written)>;

  // `address` is opened as given, but for the "transport=udp" query of an RTSP address;
  // `secrets` are hidden from every text the sender makes. `parameters` are copied.
  StreamSender(std::string address, std::vector<std::string> secrets,
               const AVCodecParameters& parameters, Timing timing);
  ~StreamSender() override;
  StreamSender(const StreamSender&) = delete;
  StreamSender& operator=(const StreamSender&) = delete;

  void Observe(WrittenObserver observer) { observer_ = std::move(observer); }
  void Start();
  // Asks the thread to end: whatever it is doing ends within Timing::Closing.
  void RequestStop();
  // Waits for the thread to end.
  void Join();

  void Take(const AVPacket& packet) override { queue_.Push(packet); }
  bool TakeKeyframeRequest(int64_t /*milliseconds*/) override {
    return keyframeWanted_.exchange(false, std::memory_order_acq_rel);
  }

  State Read() const;

  // About two seconds of pictures at the video rate.
  static constexpr size_t kQueuePackets = 50;

 private:
  void Run();
  // One connection, from its open until it is lost or the sender stops; answers the error
  // that ended it (0 when stopped).
  int Connect(AVFormatContext*& format);
  void Close(AVFormatContext*& format, bool graceful);
  void Arm(std::chrono::milliseconds within);
  bool TimedOut() const;
  static int Interrupt(void* opaque);
  void SetWaiting(const std::string& reason);
  std::string Describe(int error) const;
  bool Pause(std::chrono::milliseconds pause);

  std::string address_;
  bool udp_ = false;
  const std::vector<std::string> secrets_;
  AVCodecParameters* parameters_ = nullptr;
  const Timing timing_;
  WrittenObserver observer_;
  PacketQueue queue_{kQueuePackets};
  std::atomic<bool> keyframeWanted_{false};
  // The sender thread's own: whether the connection's header went out.
  bool headerWritten_ = false;
  std::chrono::milliseconds armedFor_{0};

  std::atomic<bool> stopping_{false};
  // When the call under way gives up, and when everything must have ended once stopping,
  // in steady-clock ticks.
  std::atomic<int64_t> deadline_{0};
  std::atomic<int64_t> closeBy_{INT64_MAX};

  mutable std::mutex stateMutex_;
  bool connected_ = false;
  std::string waiting_;
  std::atomic<uint64_t> sent_{0};
  std::atomic<uint64_t> attempts_{0};

  std::mutex pauseMutex_;
  std::condition_variable pauseWake_;
  std::thread thread_;
};
