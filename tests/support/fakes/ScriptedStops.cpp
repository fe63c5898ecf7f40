/*
 * Logs each call as a line of text and then tells the observer, if there is one. Only stopHere
 * gives an answer, which depends on the boundary set by the test.
 */
#include "support/fakes/ScriptedStops.h"

namespace varko::test {

void ScriptedStops::log(std::string call) {
  calls_.push_back(std::move(call));
  // The text has been moved into the list, so the observer gets the stored entry.
  if (observer_) observer_(calls_.back());
}

void ScriptedStops::hold(std::string_view name, std::int64_t length) {
  log("hold " + std::string(name) + " " + std::to_string(length));
}

bool ScriptedStops::stopHere(std::int64_t done) {
  log("stop? " + std::to_string(done));
  // With stopFrom_ at 100, 99 carries on and 100 stops.
  return done >= stopFrom_;
}

void ScriptedStops::release() {
  log("release");
}

void ScriptedStops::abandon() {
  log("abandon");
}

void ScriptedStops::failedAt(std::int64_t reached) {
  log("failed at " + std::to_string(reached));
}

}  // namespace varko::test
