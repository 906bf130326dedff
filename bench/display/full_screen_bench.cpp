// Run: build/bench/full_screen_bench  (offscreen unless QT_QPA_PLATFORM says otherwise)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "display/full_screen_view.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// One 720 x 576 live picture drawn onto a 1920 x 1080 screen as the full-screen view draws
// it, against a memcpy of the screen's bytes timed in turn in the same run.
void BM_FullScreenPaint(benchmark::State& bench, bool smooth) {
  QImage picture(720, 576, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x, y, x ^ y));
  QImage screen(1920, 1080, QImage::Format_RGB32);
  QImage copy(screen.size(), screen.format());
  const QRect target = FullScreenView::FittedRect(picture.size(), screen.size());
  Clock::duration copying{}, painting{};
  for (auto _ : bench) {
    const auto t0 = Clock::now();
    std::memcpy(copy.bits(), screen.constBits(), static_cast<size_t>(screen.sizeInBytes()));
    benchmark::DoNotOptimize(copy.bits());
    const auto t1 = Clock::now();
    QPainter painter(&screen);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.fillRect(screen.rect(), Qt::black);
    painter.drawImage(target, picture);
    painter.end();
    benchmark::DoNotOptimize(screen.bits());
    const auto t2 = Clock::now();
    copying += t1 - t0;
    painting += t2 - t1;
  }
  bench.counters["paint_vs_memcpy"] = Seconds(painting) / Seconds(copying);
  bench.counters["paint_ms"] = Seconds(painting) * 1e3 / static_cast<double>(bench.iterations());
}
BENCHMARK_CAPTURE(BM_FullScreenPaint, nearest, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FullScreenPaint, smooth, true)->Unit(benchmark::kMillisecond);

}  // namespace
