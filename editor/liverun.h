// The figure kept alive while typing: a page runs again by itself a short
// moment after its text last changed. Whether it runs is the page session's
// call: a page too slow for it waits for F9.
#ifndef TRAMIXW_LIVERUN_H
#define TRAMIXW_LIVERUN_H

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace tramixw {

class TPageMemo;

class TLiveRun final : public QObject {
  Q_OBJECT

 public:
  // The pause in typing after which the page runs.
  static constexpr int DelayMs = 300;
  explicit TLiveRun(QObject *parent);

  // The memo's page is due to run after the delay, counted anew from now.
  void Schedule(TPageMemo *memo);
  // Forgets the run waiting for memo, or for any page without one.
  void Cancel(const TPageMemo *memo = nullptr);
  bool Pending() const { return timer_.isActive(); }
  // What is waiting runs now, as if the delay had passed.
  void Advance();

  // Whether the memo's page still runs live, by the session's last runs.
  static bool FitsBudget(const TPageMemo &memo);

 signals:
  void Due(TPageMemo *memo);

 private:
  void Fire();

  QTimer timer_;
  QPointer<TPageMemo> memo_;
};

}  // namespace tramixw

#endif  // TRAMIXW_LIVERUN_H
