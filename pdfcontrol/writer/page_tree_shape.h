// The shape of the page trees this writer makes, whichever road writes
// them: how many kids a node takes and how deep a tree is followed.
#pragma once

namespace quirepane {

// Most kids a node made here is given; a node with this many takes no more.
constexpr int kPageTreeFanOut = 16;

// Deepest path followed down a tree; a deeper one counts as damaged.
constexpr int kPageTreeMaxDepth = 64;

}  // namespace quirepane
