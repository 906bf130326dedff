#pragma once

#include "display/dib_frame.h"

class QPainter;
class QRegion;

// Paints `frame` 1:1 at the painter's origin within `region` (a paint event's, in the
// painter's coordinates). Where the painter writes into a raster image at a whole-pixel
// offset, as Qt's backing store is on X11 and offscreen and a grabbed pixmap is, the
// frame's rows are converted once straight into that image's pixels, clipped to the
// region and to the part of the device being painted. Returns false, having painted
// nothing, on any other device: the caller then draws the converted picture.
bool PaintFrameIntoRasterImage(QPainter& painter, const QRegion& region, const DibView& frame);
