#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/system/SignalStops.h"
#include "host/system/SteadyClock.h"
#include "host/system/TerminalKeyboard.h"
#include "support/pty/PseudoTerminal.h"

namespace varko::host {
namespace {

class TerminalKeyboardTest : public ::testing::Test {
 protected:
  void type(const std::string& bytes) {
    ASSERT_EQ(::write(pty_.master(), bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }
  // Until the typed bytes have reached the program's side of the terminal.
  void awaitArrival() {
    pollfd ready{.fd = pty_.slave(), .events = POLLIN, .revents = 0};
    ASSERT_EQ(poll(&ready, 1, 2000), 1);
  }
  // The next `count` keys, or fewer and a failure when one has not come within two seconds: a
  // lost key fails the test rather than leave it waiting.
  std::vector<KeyPress> nextKeys(std::size_t count) {
    std::vector<KeyPress> keys;
    const double deadline = monotonicSeconds() + 2;
    while (keys.size() < count) {
      while (!keyboard_.keyWaiting()) {
        if (monotonicSeconds() > deadline) {
          ADD_FAILURE() << "only " << keys.size() << " of " << count << " keys came";
          return keys;
        }
        keyboard_.readUntil(monotonicSeconds() + 0.01);
      }
      const auto key = keyboard_.nextKey();
      if (!key) break;
      keys.push_back(*key);
    }
    return keys;
  }
  std::optional<KeyPress> nextKey() {
    const auto keys = nextKeys(1);
    return keys.empty() ? std::nullopt : std::optional(keys.front());
  }
  // For a test of the blocking read itself: a key that has not come by the deadline is followed
  // by `x`, so the read ends with a key the test does not expect.
  void typeLater(std::chrono::milliseconds delay, const std::string& bytes) {
    typist_ = std::thread([this, delay, bytes] {
      std::this_thread::sleep_for(delay);
      typeAndGuard(bytes);
    });
  }
  void typeAndGuard(const std::string& bytes) {
    type(bytes);
    std::unique_lock lock(readMutex_);
    if (!readDone_.wait_for(lock, std::chrono::seconds(2), [this] { return read_; })) type("x");
  }
  std::optional<KeyPress> blockingRead() {
    const auto key = keyboard_.nextKey();
    {
      const std::lock_guard lock(readMutex_);
      read_ = true;
    }
    readDone_.notify_one();
    typist_.join();
    return key;
  }

  e2e::PseudoTerminal pty_;
  std::thread typist_;
  std::mutex readMutex_;
  std::condition_variable readDone_;
  bool read_ = false;
  const SignalStops signals_;
  Terminal terminal_{pty_.slave()};
  TerminalKeyboard keyboard_{terminal_, CharacterSet::Utf8};
};

TEST_F(TerminalKeyboardTest, TypedBytesArriveAsPcKeyPresses) {
  type("a\x1b[1;5D\xc3\xa4\x7f\r\x03");
  EXPECT_EQ(nextKeys(6), (std::vector<KeyPress>{
                             {'a', 0}, {0, scan::CtrlLeft}, {132, 0}, {8, 0}, {13, 0}, {3, 0}}));
}

TEST_F(TerminalKeyboardTest, LoneEscIsDeliveredAfterTheTimeout) {
  type("\x1b");
  awaitArrival();
  EXPECT_TRUE(keyboard_.keyWaiting());
  EXPECT_EQ(keyboard_.nextKey(), (KeyPress{27, 0}));
  EXPECT_FALSE(keyboard_.keyWaiting());
}

TEST_F(TerminalKeyboardTest, SequenceSplitAcrossReadsIsOneKey) {
  type("\x1b[1;");
  awaitArrival();
  EXPECT_FALSE(keyboard_.keyWaiting());  // read, but not yet a key
  type("5D");
  EXPECT_EQ(nextKey(), (KeyPress{0, scan::CtrlLeft}));
}

TEST_F(TerminalKeyboardTest, KeyWaitingSeesTypedKeysWithoutTakingThem) {
  EXPECT_FALSE(keyboard_.keyWaiting());
  type("xy");
  awaitArrival();
  EXPECT_TRUE(keyboard_.keyWaiting());
  EXPECT_EQ(nextKeys(2), (std::vector<KeyPress>{{'x', 0}, {'y', 0}}));
  EXPECT_FALSE(keyboard_.keyWaiting());
}

TEST_F(TerminalKeyboardTest, DiscardDropsDecodedAndUnreadKeys) {
  type("abc");
  awaitArrival();
  ASSERT_TRUE(keyboard_.keyWaiting());  // decoded and queued
  type("def");
  awaitArrival();  // still in the terminal
  keyboard_.discardTypeahead();
  EXPECT_FALSE(keyboard_.keyWaiting());
  type("g");
  EXPECT_EQ(nextKey(), (KeyPress{'g', 0}));
}

TEST_F(TerminalKeyboardTest, ResizeWhileWaitingIsHandledAndTheWaitGoesOn) {
  std::atomic<int> resizes = 0;
  terminal_.setResizeHandler([&] { ++resizes; });
  const pthread_t waiter = pthread_self();
  typist_ = std::thread([&] {
    // Until the waiting reader has seen one: a signal that comes before its wait is only noted.
    const double deadline = monotonicSeconds() + 2;
    while (resizes == 0 && monotonicSeconds() < deadline) {
      pthread_kill(waiter, SIGWINCH);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    typeAndGuard("k");
  });
  EXPECT_EQ(blockingRead(), (KeyPress{'k', 0}));
  EXPECT_GE(resizes, 1);
}

// Bytes read during a pause of the program are taken by when they came: an Esc followed by a
// letter a while later is Esc and the letter, not Alt with the letter, however late the program
// reads them.
TEST_F(TerminalKeyboardTest, KeysTakenInDuringAPauseAreDecodedByWhenTheyCame) {
  type("\x1b");
  keyboard_.readUntil(monotonicSeconds() + 0.1);
  type("a\x1b");
  keyboard_.readUntil(monotonicSeconds() + 0.1);
  type("\r\x1b");
  keyboard_.readUntil(monotonicSeconds() + 0.1);
  type("[A");
  awaitArrival();
  EXPECT_EQ(nextKeys(7), (std::vector<KeyPress>{
                             {27, 0}, {'a', 0}, {27, 0}, {13, 0}, {27, 0}, {'[', 0}, {'A', 0}}));
}

TEST_F(TerminalKeyboardTest, APauseLastsItsTimeAndKeepsTheKeys) {
  type("xy");
  const double start = monotonicSeconds();
  keyboard_.readUntil(start + 0.05);
  EXPECT_GE(monotonicSeconds(), start + 0.05);
  EXPECT_TRUE(keyboard_.keyWaiting());
  EXPECT_EQ(nextKeys(2), (std::vector<KeyPress>{{'x', 0}, {'y', 0}}));
}

// The rest of a character may come long after its first byte: no timeout drops it.
TEST_F(TerminalKeyboardTest, ACharacterSplitAcrossWritesFarApartIsOneKey) {
  type("\xc3");
  typeLater(std::chrono::milliseconds(150), "\xa4");
  EXPECT_EQ(blockingRead(), (KeyPress{132, 0}));
}

TEST(TerminalKeyboardHangupTest, HangupEndsTheInputForGood) {
  e2e::PseudoTerminal pty;
  Terminal terminal(pty.slave());
  TerminalKeyboard keyboard(terminal, CharacterSet::Utf8);
  pty.hangUp();
  EXPECT_FALSE(keyboard.nextKey().has_value());
  EXPECT_FALSE(keyboard.nextKey().has_value());
  EXPECT_FALSE(keyboard.keyWaiting());
}

}  // namespace
}  // namespace varko::host
