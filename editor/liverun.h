// The figure kept alive while typing: a page runs again by itself a short
// moment after its text last changed, unless it takes too long to run for
// that, and then only on demand.
#ifndef TRAMIXW_LIVERUN_H
#define TRAMIXW_LIVERUN_H

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace tramixw {

class TMemoFig;

class TLiveRun final : public QObject {
  Q_OBJECT

 public:
  // The pause in typing after which the page runs.
  static constexpr int DelayMs = 300;
  // A page whose run would take longer than a frame runs only on demand, so
  // that a run never holds typing up where the user would feel it.
  static constexpr qint64 FrameBudgetNs = 16'000'000;

  explicit TLiveRun(QObject *parent);

  // The memo's page is due to run after the delay, counted anew from now.
  void Schedule(TMemoFig *memo);
  // Forgets the run waiting for memo, or for any page without one.
  void Cancel(const TMemoFig *memo = nullptr);
  bool Pending() const { return timer_.isActive(); }
  // What is waiting runs now, as if the delay had passed.
  void Advance();

  // Whether a run of the memo's page, by the last one, fits in the budget.
  bool FitsBudget(const TMemoFig &memo) const;
  void SetBudget(qint64 nanoseconds) { budget_ = nanoseconds; }

 signals:
  void Due(TMemoFig *memo);

 private:
  void Fire();

  QTimer timer_;
  QPointer<TMemoFig> memo_;
  qint64 budget_ = FrameBudgetNs;
};

}  // namespace tramixw

#endif  // TRAMIXW_LIVERUN_H
