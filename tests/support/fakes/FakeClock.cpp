/*
 * Waiting only moves `now_` forward; a past moment is recorded with length zero.
 */
#include "support/fakes/FakeClock.h"

namespace varko::test {

void FakeClock::waitUntil(double moment) {
  const double length = moment > now_ ? moment - now_ : 0.0;
  if (observer_) observer_(now_, length);
  waits_.push_back(length);
  if (moment > now_) now_ = moment;
}

}  // namespace varko::test
