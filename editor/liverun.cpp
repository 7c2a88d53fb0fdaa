#include "liverun.h"

#include <QTextDocument>

#include "OMemo.h"

namespace tramixw {

TLiveRun::TLiveRun(QObject *parent) : QObject(parent) {
  setObjectName(QStringLiteral("LiveRun"));
  timer_.setSingleShot(true);
  timer_.setInterval(DelayMs);
  connect(&timer_, &QTimer::timeout, this, &TLiveRun::Fire);
}

void TLiveRun::Schedule(TMemoFig *memo) {
  memo_ = memo;
  timer_.start();
}

void TLiveRun::Cancel(const TMemoFig *memo) {
  if (memo && memo_ != memo) return;
  timer_.stop();
  memo_.clear();
}

void TLiveRun::Advance() {
  if (!timer_.isActive()) return;
  timer_.stop();
  Fire();
}

void TLiveRun::Fire() {
  TMemoFig *memo = memo_;
  memo_.clear();
  if (memo) emit Due(memo);
}

bool TLiveRun::FitsBudget(const TMemoFig &memo) const {
  // The time a line took at the last run, for the lines the page has now.
  // A page not run yet is taken to run as fast as a simple figure does.
  constexpr double UnmeasuredLineNs = 2000;
  const TPageRun &last = memo.LastRun();
  const double perLine = last.lines > 0 ? static_cast<double>(last.nanoseconds) / static_cast<double>(last.lines)
                                        : UnmeasuredLineNs;
  return perLine * memo.document()->blockCount() <= static_cast<double>(budget_);
}

}  // namespace tramixw
