/*
 * Feeds StreamKeyInput from a pipe: the fixture owns both ends, the tests write at one and the
 * input reads the other. Closing the writing end is what makes the end of the input, so a test
 * closes it before it expects nextKey to return nothing; with it open and the pipe empty, a read
 * would wait.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "host/system/StreamKeyInput.h"

namespace varko::host {
namespace {

class StreamKeyInputTest : public ::testing::Test {
 protected:
  StreamKeyInputTest() {
    int ends[2];
    if (pipe(ends) != 0) throw std::runtime_error("pipe");
    reader_ = ends[0];
    writer_ = ends[1];
  }
  ~StreamKeyInputTest() override {
    close(reader_);
    closeWriter();
  }

  void send(const std::string& bytes) {
    ASSERT_EQ(::write(writer_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void closeWriter() {
    if (writer_ >= 0) close(writer_);
    // The destructor calls this again after a test has closed the writer; the -1 keeps it from
    // closing the same number twice.
    writer_ = -1;
  }

  int reader_ = -1;
  int writer_ = -1;
};

TEST_F(StreamKeyInputTest, EveryByteIsItsOwnKeyInOrderUntilTheEnd) {
  std::string bytes;
  // 7 and 256 share no factor, so the bytes run through all 256 values, 0 and 255 included.
  for (int i = 0; i < 10000; ++i) bytes += static_cast<char>((i * 7) % 256);  // several blocks
  send(bytes);
  closeWriter();

  StreamKeyInput keys(reader_);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto key = keys.nextKey();
    ASSERT_TRUE(key.has_value()) << i;
    ASSERT_EQ(*key, (KeyPress{static_cast<std::uint8_t>(bytes[i]), 0})) << i;
  }
  EXPECT_FALSE(keys.nextKey().has_value());
  EXPECT_FALSE(keys.nextKey().has_value());
  EXPECT_FALSE(keys.keyWaiting());
}

TEST_F(StreamKeyInputTest, KeyWaitingOnlyWhenAByteIsThere) {
  StreamKeyInput keys(reader_);
  EXPECT_FALSE(keys.keyWaiting());
  // The length is given because the first byte is a NUL, at which a plain string literal would
  // end.
  send(std::string("\0\xff", 2));
  EXPECT_TRUE(keys.keyWaiting());
  // A zero byte is a key like another, distinct from the empty result that marks the end.
  EXPECT_EQ(keys.nextKey(), (KeyPress{0, 0}));
  EXPECT_TRUE(keys.keyWaiting());
  EXPECT_EQ(keys.nextKey(), (KeyPress{255, 0}));
  EXPECT_FALSE(keys.keyWaiting());
  closeWriter();
  EXPECT_FALSE(keys.keyWaiting());  // the end of the input is no key
  EXPECT_FALSE(keys.nextKey().has_value());
}

}  // namespace
}  // namespace varko::host
