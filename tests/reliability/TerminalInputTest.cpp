// Standard input redirected from another terminal: one that never sends anything, or one that
// hangs up. Neither holds the run up.
#include <gtest/gtest.h>

#include <string>

#include "support/pty/DialogueScreens.h"
#include "support/pty/PseudoTerminal.h"
#include "support/pty/PtyRun.h"
#include "support/pty/TerminalSettings.h"

namespace varko::reliability {
namespace {

using e2e::PtyRun;
using namespace std::chrono_literals;

class OtherTerminal : public ::testing::TestWithParam<bool> {
 protected:
  std::string slaveName() const { return other_.slaveName(); }
  void hangUp() { other_.hangUp(); }

 private:
  e2e::PseudoTerminal other_;
};

// The keys come from the run's own terminal then: the other one is never waited for, whether it
// stays silent or hangs up while the run goes on.
TEST_P(OtherTerminal, LeavesTheKeysToTheRunsOwnTerminal) {
  PtyRun run({.standardInputPath = slaveName()});
  run.writeFile("NOTES.TXT", "abc");
  run.start();
  if (GetParam()) hangUp();
  ASSERT_TRUE(e2e::answerUpToThePassword(run, "notes"));
  ASSERT_TRUE(run.waitUntil(e2e::passwordScreenShown)) << run.screen().dump();
  run.type("pw\r");
  ASSERT_TRUE(run.waitForExit(10s)) << run.screen().dump();
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_TRUE(e2e::sameSettings(run.settingsBefore(), run.settingsNow()));
}

INSTANTIATE_TEST_SUITE_P(StandardInput, OtherTerminal, ::testing::Values(false, true),
                         [](const auto& info) {
                           return std::string(info.param ? "HungUp" : "Silent");
                         });

}  // namespace
}  // namespace varko::reliability
