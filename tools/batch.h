// The batch form of tramix-render: several figures drawn by one program start,
// each into a folder, on all the available cores.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tramix::render {

// An output names a folder when it ends with a slash, or is an existing folder
// and several figures are given; a single figure written over a folder stays
// the error it always was.
bool IsFolderOutput(const std::string &output, std::size_t figures);

// The one of inputs that path names too (the same device and inode, so also
// through a symbolic or a hard link), or an empty text: a picture written
// there would replace that input.
std::string InputAt(const std::string &path, const std::vector<std::string> &inputs);

// One figure of a batch and the picture it becomes.
struct BatchItem {
  std::string figure;
  std::string output;  // absolute, so that two names of one file compare equal
};

// The picture of each figure in `folder`: the figure's name with its last
// extension replaced by `suffix`.
std::vector<BatchItem> BatchItems(const std::vector<std::string> &figures, const std::string &folder,
                                  const std::string &suffix);

// Draws one item; returns an empty text on success, else its failure line.
using RenderOne = std::function<std::string(const BatchItem &)>;

// How many figures to draw at once: one per available processor, but no more
// than fit in half the memory when each needs `bytes`.
int BatchJobs(int64_t bytes);

// Runs `render` for every item, each in a process of its own forked from this
// one, at most `jobs` at a time. The engine keeps library-wide state (its
// figure table, the random sequence of free points, the macro file) and the
// renderer may change the working directory, so a process per figure is what
// keeps every picture the same as a run of its own; it also keeps one figure's
// crash from taking the others with it. What the figures share (the picture
// writer's library and its label font) is best loaded before, once for all.
// Must be called while this process has a single thread. Returns the failure
// lines in the order of the items.
std::vector<std::string> RunBatch(const std::vector<BatchItem> &items, const RenderOne &render, int jobs);

}  // namespace tramix::render
