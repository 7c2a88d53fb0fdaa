/*
 * Draws a batch of figures in parallel, one forked process per figure, and collects the failures
 * as text lines. BatchItems pairs each figure with its output path, BatchJobs sizes the pool, and
 * RunBatch forks, waits and reaps. A child sends its failure line through its own pipe and exits;
 * the parent reads that pipe only after the child has ended, and falls back on the exit status
 * when it is empty. An empty text means success all the way through.
 */
#include "batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "files.h"

namespace tramix::render {

namespace {

// A failure line always fits the pipe, so a child never waits for its parent.
constexpr std::size_t MaxMessageBytes = 4096;

std::string Quoted(const std::string &path) { return '\'' + path + '\''; }

// One running drawing: the parent owns the read end in pipe until it reaps pid, and item indexes
// both items and failures.
struct Child {
  pid_t pid;
  int pipe;
  std::size_t item;
};

[[noreturn]] void RunChild(const BatchItem &item, const RenderOne &render, int pipe) {
  std::string message = render(item);
  // Cut at a character's start, so that the line stays UTF-8.
  if (message.size() > MaxMessageBytes) {
    // The byte at cut is the first one dropped. If it continues a character that began at 4095,
    // cut steps back to 4095 and the whole character goes.
    std::size_t cut = MaxMessageBytes;
    while (cut > 0 && (static_cast<unsigned char>(message[cut]) & 0xC0) == 0x80) --cut;
    message.resize(cut);
  }
  const char *data = message.data();
  std::size_t left = message.size();
  while (left > 0) {
    const ssize_t written = ::write(pipe, data, left);
    // An interrupted write has sent nothing, so it is tried again; another error gives up, and
    // exit status 1 still tells the parent of the failure.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  // Straight out: the parent's objects are the parent's to tear down, and the
  // picture is already committed.
  ::_exit(message.empty() ? 0 : 1);
}

// Reads until end of file, which needs every write end closed: RunBatch closes the parent's copy
// right after the fork, and the child's goes when it exits.
std::string ReadAll(int pipe) {
  std::string bytes;
  char buffer[1024];
  for (;;) {
    const ssize_t got = ::read(pipe, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

// What the parent says of a child that ended without a word of its own.
std::string Silent(const BatchItem &item, int status) {
  if (WIFSIGNALED(status))
    return "cannot draw " + Quoted(item.figure) + ": the drawing stopped on signal " + std::to_string(WTERMSIG(status)) +
           " (" + strsignal(WTERMSIG(status)) + ")";
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    return "cannot draw " + Quoted(item.figure) + ": the drawing ended with status " + std::to_string(WEXITSTATUS(status));
  return {};
}

}  // namespace

bool IsFolderOutput(const std::string &output, std::size_t figures) {
  return output.ends_with('/') || (figures > 1 && IsDirectory(output));
}

std::string InputAt(const std::string &path, const std::vector<std::string> &inputs) {
  struct stat output {};
  // An output that does not exist yet cannot be one of the inputs.
  if (::stat(path.c_str(), &output) != 0) return {};
  for (const std::string &input : inputs) {
    struct stat info {};
    if (::stat(input.c_str(), &info) == 0 && info.st_dev == output.st_dev && info.st_ino == output.st_ino) return input;
  }
  return {};
}

int BatchJobs(int64_t bytes) {
  const int processors = std::max(AvailableProcessors(), 1);
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (bytes <= 0 || pages <= 0 || pageSize <= 0) return processors;
  // With 16 GiB of memory and 3 GiB a figure, 8 / 3 gives 2.67, cut to 2 jobs. The clamp keeps at
  // least one job even when a single figure exceeds half the memory.
  const double fit = static_cast<double>(pages) * static_cast<double>(pageSize) / 2 / static_cast<double>(bytes);
  return static_cast<int>(std::clamp(fit, 1.0, static_cast<double>(processors)));
}

std::vector<BatchItem> BatchItems(const std::vector<std::string> &figures, const std::string &folder,
                                  const std::string &suffix) {
  // Made absolute before any fork, so a child that changes its working directory still writes to
  // the same place.
  const std::string target = AbsolutePath(folder);
  std::vector<BatchItem> items;
  items.reserve(figures.size());
  for (const std::string &figure : figures) items.push_back({figure, Joined(target, CompleteBaseName(figure) + '.' + suffix)});
  return items;
}

std::vector<std::string> RunBatch(const std::vector<BatchItem> &items, const RenderOne &render, int jobs) {
  std::vector<std::string> failures(items.size());
  // Two figures of the same name from different folders would write one
  // picture twice at the same time; the first one keeps it.
  std::unordered_map<std::string, std::size_t> owners;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // try_emplace leaves an existing entry alone, so owner->second stays the index of the first
    // figure with this output.
    const auto [owner, added] = owners.try_emplace(items[i].output, i);
    if (!added)
      failures[i] = "cannot write " + Quoted(items[i].output) + ": it is already the picture of " +
                    Quoted(items[owner->second].figure);
  }
  // Text still buffered in stdio would be copied into each child and could be printed more than
  // once.
  std::fflush(nullptr);

  jobs = std::max(jobs, 1);
  std::vector<Child> running;
  std::size_t next = 0;
  while (next < items.size() || !running.empty()) {
    while (std::ssize(running) < jobs && next < items.size()) {
      const std::size_t i = next++;
      // Already failed as a duplicate output, so it is never forked.
      if (!failures[i].empty()) continue;
      int ends[2];
      if (::pipe2(ends, O_CLOEXEC) != 0) {
        failures[i] = "cannot draw " + Quoted(items[i].figure) + ": " + std::strerror(errno);
        continue;
      }
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(ends[0]);
        RunChild(items[i], render, ends[1]);
      }
      // Saved at once, since the close below may change errno before the fork's error is reported.
      const int error = errno;
      ::close(ends[1]);
      if (pid < 0) {
        ::close(ends[0]);
        failures[i] = "cannot draw " + Quoted(items[i].figure) + ": " + std::strerror(error);
        continue;
      }
      running.push_back({pid, ends[0], i});
    }
    // Reached when every remaining item failed before its fork; there is nothing to wait for, and
    // the outer condition ends the loop.
    if (running.empty()) continue;

    int status = 0;
    const pid_t pid = ::waitpid(-1, &status, 0);
    if (pid < 0) {
      if (errno == EINTR) continue;
      // No child left to wait for: those still listed are lost.
      for (const Child &child : running) {
        ::close(child.pipe);
        failures[child.item] = "cannot draw " + Quoted(items[child.item].figure) + ": the drawing was lost";
      }
      running.clear();
      continue;
    }
    const auto child = std::find_if(running.begin(), running.end(), [pid](const Child &c) { return c.pid == pid; });
    // Waiting on -1 may also reap a child that this function did not start; its status is dropped.
    if (child == running.end()) continue;
    std::string message = ReadAll(child->pipe);
    ::close(child->pipe);
    // The child's own line wins over its status. With no line, a signal or nonzero status gets a
    // text here, while status 0 leaves the message empty.
    if (message.empty()) message = Silent(items[child->item], status);
    failures[child->item] = message;
    running.erase(child);
  }
  // Successes are the empty entries; erasing them keeps the failures in item order.
  std::erase(failures, std::string());
  return failures;
}

}  // namespace tramix::render
