#pragma once

class QWidget;

// Puts a top-level window within the available area of the screen it is on, before it
// shows: a maximised one takes that whole area, any other one keeps its size where it
// fits and is moved onto it. Where no window manager runs nothing else does this: a window
// restored at a size and place meant for another screen, or moved by Qt's own checks,
// would hang past the screen's edge, its status bar out of sight.
void FitWithinScreen(QWidget& window);
