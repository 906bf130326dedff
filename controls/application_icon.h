#pragma once

#include <QIcon>
#include <QPixmap>

// The program's emblem: a small camera over a test-pattern stripe. Live and snapshot
// windows carry it as their icon, the About box shows it large.
QPixmap ApplicationEmblem(int size);
QIcon ApplicationIcon();
