/*
 * Delays runs of a page: each Schedule restarts one single-shot timer for one remembered memo, and
 * Fire hands that memo on through Due.
 */
#include "liverun.h"

#include "pagememo.h"

namespace tramixw {

TLiveRun::TLiveRun(QObject *parent) : QObject(parent) {
  setObjectName(QStringLiteral("LiveRun"));
  timer_.setSingleShot(true);
  timer_.setInterval(DelayMs);
  connect(&timer_, &QTimer::timeout, this, &TLiveRun::Fire);
}

void TLiveRun::Schedule(TPageMemo *memo) {
  memo_ = memo;
  timer_.start();
}

void TLiveRun::Cancel(const TPageMemo *memo) {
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
  TPageMemo *memo = memo_;
  // Cleared before the signal, so that a Schedule called by a slot during Due is kept.
  memo_.clear();
  if (memo) emit Due(memo);
}

bool TLiveRun::FitsBudget(const TPageMemo &memo) { return !tramix_session_over_budget(memo.Document().Session()); }

}  // namespace tramixw
