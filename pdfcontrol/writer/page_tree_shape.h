// The shape of the page trees this writer makes, whichever road writes
// them: how many kids a node takes, how a whole tree is laid out balanced,
// and which node on the last path takes an appended page.
#pragma once

#include <cstddef>
#include <vector>

namespace quirepane {

// Most kids a node made here is given; a node with this many takes no more.
constexpr int kPageTreeFanOut = 16;

// Deepest path followed down a tree; a deeper one counts as damaged.
constexpr int kPageTreeMaxDepth = 64;

// How many nodes each level of a balanced tree over `pages` pages has, the
// pages' parents first and the root (one node) last. Each level groups the
// one below it in order, kPageTreeFanOut to a node: kid i of a level goes
// under node KidsNode(i) of the level above.
inline std::vector<size_t> BalancedLevels(size_t pages) {
  std::vector<size_t> levels;
  for (size_t below = pages; levels.empty() || below > 1; below = levels.back()) {
    levels.push_back(below == 0 ? 1 : (below + kPageTreeFanOut - 1) / kPageTreeFanOut);
  }
  return levels;
}

// The node of the level above that kid i of a level goes under.
constexpr size_t KidsNode(size_t i) { return i / kPageTreeFanOut; }

// Which node on a tree's last path (root first; kidCount(node) its kids)
// takes an appended page: the lowest with room, through new nodes down to
// the pages' height when it is not the lowest. -1 when none has room: the
// tree grows a level above its root.
template <typename Path, typename KidCount>
int NodeTakingPage(const Path& path, KidCount kidCount) {
  int level = static_cast<int>(path.size()) - 1;
  while (level >= 0 && static_cast<long long>(kidCount(path[static_cast<size_t>(level)])) >= kPageTreeFanOut) --level;
  return level;
}

}  // namespace quirepane
