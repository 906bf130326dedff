#include "display/raster_frame_paint.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

namespace {

// The formats whose pixels are the 0xffRRGGBB words the conversion writes.
bool TakesXrgb32(QImage::Format format) {
  return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
         format == QImage::Format_ARGB32_Premultiplied;
}

// The image the painter writes into, when its pixels can take the frame's as they are.
QImage* WritableImage(QPainter& painter) {
  QPaintEngine* engine = painter.paintEngine();
  if (engine == nullptr || engine->type() != QPaintEngine::Raster) return nullptr;
  QPaintDevice* device = engine->paintDevice();
  if (device == nullptr || device->devType() != QInternal::Image) return nullptr;
  auto* image = static_cast<QImage*>(device);
  // Shared pixels would be copied by the first write; scaled ones are not 1:1.
  if (!TakesXrgb32(image->format()) || !image->isDetached() || image->devicePixelRatio() != 1.0)
    return nullptr;
  if (painter.hasClipping() || painter.opacity() != 1.0 ||
      painter.compositionMode() != QPainter::CompositionMode_SourceOver)
    return nullptr;
  return image;
}

}  // namespace

bool PaintFrameIntoRasterImage(QPainter& painter, const QRegion& region, const DibView& frame) {
  QImage* image = WritableImage(painter);
  if (image == nullptr) return false;
  const QTransform transform = painter.deviceTransform();
  if (transform.type() > QTransform::TxTranslate) return false;
  const QPoint offset(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
  if (offset.x() != transform.dx() || offset.y() != transform.dy()) return false;
  if (frame.Empty()) return true;

  // The region and the system clip are both lists of rectangles, so clipping needs no
  // memory of its own.
  const QRect picture =
      QRect(offset, QSize(frame.Extent.Width, frame.Extent.Height)) & image->rect();
  const QRegion deviceClip = painter.paintEngine()->systemClip();
  uchar* pixels = image->bits();
  const qsizetype stride = image->bytesPerLine();
  auto write = [&](const QRect& target) {
    if (target.isEmpty()) return;
    const PictureRect part{target.x() - offset.x(), target.y() - offset.y(), target.width(),
                           target.height()};
    ConvertDibPartToXrgb32(*frame.Info, frame.Bits, frame.Extent, part,
                           pixels + target.y() * stride + target.x() * qsizetype{4}, stride);
  };
  for (const QRect& area : region) {
    const QRect target = area.translated(offset) & picture;
    if (deviceClip.isEmpty()) {
      write(target);
      continue;
    }
    for (const QRect& clip : deviceClip) write(target & clip);
  }
  return true;
}
