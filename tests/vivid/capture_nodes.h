#pragma once

#include <string>
#include <vector>

// The /dev/video* nodes in numeric order (video2 before video10), as a scan for boards
// should visit them.
std::vector<std::string> VideoNodePaths();

// Those of them that capture video by streaming, single- or multi-planar: the nodes a scan keeps.
// Output, metadata and other nodes are skipped.
std::vector<std::string> CaptureNodePaths();
