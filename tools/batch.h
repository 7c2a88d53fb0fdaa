// The batch form of tramix-render: several figures drawn by one program start,
// each into a folder, on all the available cores.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tramix::render {

// An output names a folder when it ends with a slash, or is an existing folder
// and several figures are given; a single figure written over a folder stays
// the error it always was.
bool IsFolderOutput(const QString &output, qsizetype figures);

// The one of inputs that path names too (the same device and inode, so also
// through a symbolic or a hard link), or an empty text: a picture written
// there would replace that input.
QString InputAt(const QString &path, const QStringList &inputs);

// One figure of a batch and the picture it becomes.
struct BatchItem {
  QString figure;
  QString output;  // absolute, so that two names of one file compare equal
};

// The picture of each figure in `folder`: the figure's name with its last
// extension replaced by `suffix`.
QList<BatchItem> BatchItems(const QStringList &figures, const QString &folder, const QString &suffix);

// Draws one item; returns an empty text on success, else its failure line.
using RenderOne = std::function<QString(const BatchItem &)>;

// How many figures to draw at once: one per available processor, but no more
// than fit in half the memory when each needs `bytes`.
int BatchJobs(qint64 bytes);

// Runs `render` for every item, each in a process of its own forked from this
// one, at most `jobs` at a time. The engine keeps library-wide state (its
// figure table, the random sequence of free points, the macro file) and the
// renderer may change the working directory, so a process per figure is what
// keeps every picture the same as a run of its own; it also keeps one figure's
// crash from taking the others with it. The label font is loaded here first,
// for all of them. Must be called while this process has a single thread.
// Returns the failure lines in the order of the items.
QStringList RunBatch(const QList<BatchItem> &items, const RenderOne &render, int jobs);

}  // namespace tramix::render
