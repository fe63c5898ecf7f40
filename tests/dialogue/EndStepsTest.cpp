// The steps of the three ends, in their order, with the data file still open.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "dialogue/Termination.h"
#include "files/BinaryFile.h"
#include "support/fakes/ReportPattern.h"
#include "support/fixtures/RunFixture.h"

namespace varko {
namespace {

using test::WholeRun;
using Timeline = std::vector<std::string>;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

// The location is the one that missingPath carries, so this report can be compared literally.
const std::string pathNotFound = test::reportLine("Path not found", "0001:0002");
// A regular expression, to be used with MatchesRegex and not with a plain comparison.
const std::string refusedClose = test::reportPattern("Path/File access error");
const std::string keyWait = "Hit any key to return to system";

// A run whose dialogue has opened NOTES.TXT, ended by calling one of the ends directly.
class EndOfRun {
 public:
  // The file is opened before the hook is set and the timeline is cleared last, so the recorded
  // steps are those of the end alone. The hook holds this object's address, so a copy or move
  // would leave it pointing at the old object.
  explicit EndOfRun(Redirection redirection = {}) : run(redirection) {
    run.files.addFile("NOTES.TXT", "abc");
    BinaryFile::open(run.table, "NOTES.TXT");
    run.files.onCall([this](const std::string& call) {
      run.timeline.push_back(call);
      // Taken while the close is under way, this shows what the user could already read when the
      // file was closed.
      if (call.starts_with("close")) writtenAtClose = written();
    });
    run.timeline.clear();
  }

  // An end never returns normally; it throws RunEnded with the exit status. Coming back is
  // recorded as a failure, and Success is then returned just to have a value.
  ExitStatus end(const std::function<void(Termination&)>& call) {
    try {
      call(termination);
    } catch (const RunEnded& ended) {
      return ended.status;
    }
    ADD_FAILURE() << "the end returned";
    return ExitStatus::Success;
  }

  // The rows of the screen down to the last one written, or the bytes of a redirected output.
  std::string written() const {
    if (!run.console.redirection().outputIsConsole) return run.output.bytes();
    std::string text;
    for (int row = 1; row <= run.screen().rows(); ++row) text += run.row(row) + "\n";
    // On a blank screen no other character is found, the search gives npos, and npos + 1 is 0, so
    // the whole text is erased and the result is empty.
    text.erase(text.find_last_not_of('\n') + 1);
    return text;
  }

  WholeRun run;
  // Built from the console and the file table of run, so it must stay declared after it.
  Termination termination{run.console, run.table};
  std::string writtenAtClose;
};

const RunError missingPath(ErrorNumber::PathNotFound, ErrorLocation{1, 2});

TEST(ErrorEnd, ReportsThenClosesThenAwaitsAKey) {
  EndOfRun run;
  // The discard before the wait drops x and y. The pause holds z back until then, and z is the key
  // that ends the wait.
  run.run.keys.type("xy").pause().type("z");
  EXPECT_EQ(run.end([](Termination& t) { t.endWithError(missingPath); }), ExitStatus::Failure);

  EXPECT_EQ(run.run.timeline, (Timeline{"sync NOTES.TXT", "close NOTES.TXT", "discard", "key"}));
  // The report is complete before the close; the prompt is not there yet.
  EXPECT_EQ(run.writtenAtClose, "\n" + pathNotFound);
  EXPECT_EQ(run.written(), "\n" + pathNotFound + "\n\n" + keyWait);
  EXPECT_EQ(run.run.keys.remaining(), 0u);
  // The frame shown while waiting holds the prompt; the end then moves to the next line.
  const auto& frames = run.run.display.frames();
  // Guards the index below, which would wrap around with fewer than two frames.
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(frames[frames.size() - 2].rowText(4), keyWait);
  EXPECT_EQ(run.run.display.finished(), (test::FinishCall{5, 1}));
  EXPECT_EQ(run.run.display.finishCount(), 1);
  EXPECT_EQ(run.run.files.openHandles(), 0);
}

// Two discards take place. The first drops x and y before *Break* is written, the second precedes
// the wait, and z outlasts both because of the pause.
TEST(BreakEnd, DiscardsWritesBreakThenClosesThenAwaitsAKey) {
  EndOfRun run;
  run.run.keys.type("xy").pause().type("z");
  EXPECT_EQ(run.end([](Termination& t) { t.endWithBreak(); }), ExitStatus::Break);

  EXPECT_EQ(run.run.timeline,
            (Timeline{"discard", "sync NOTES.TXT", "close NOTES.TXT", "discard", "key"}));
  EXPECT_EQ(run.writtenAtClose, "*Break*");
  EXPECT_EQ(run.written(), "*Break*\n" + keyWait);
  EXPECT_EQ(run.run.keys.remaining(), 0u);
  // *Break* stands in row 1 and the prompt in row 2, so the end hands back the terminal in row 3.
  EXPECT_EQ(run.run.display.finished(), (test::FinishCall{3, 1}));
}

TEST(NormalEnd, ClosesAndEndsWithoutAWordOrAKey) {
  EndOfRun run;
  run.run.keys.type("z");
  EXPECT_EQ(run.end([](Termination& t) { t.endNormally(ExitStatus::Success); }),
            ExitStatus::Success);

  // No discard appears here, which is why the typed key is still waiting afterwards.
  EXPECT_EQ(run.run.timeline, (Timeline{"sync NOTES.TXT", "close NOTES.TXT"}));
  EXPECT_EQ(run.written(), "");
  EXPECT_EQ(run.run.keys.remaining(), 1u);
  EXPECT_EQ(run.run.display.finished(), (test::FinishCall{1, 1}));
}

struct RefusedCloseCase {
  const char* end;
  std::function<void(Termination&)> call;
  std::vector<std::string> rows;  // regular expressions, from row 1 on
};

// GoogleTest calls this to name the parameter in its messages; otherwise it would dump the bytes
// of the struct.
void PrintTo(const RefusedCloseCase& c, std::ostream* out) {
  *out << c.end;
}

class RefusedCloseDuringAnEnd : public ::testing::TestWithParam<RefusedCloseCase> {};

// The refused close is reported like any error and leads to the error end, once.
TEST_P(RefusedCloseDuringAnEnd, IsReportedAndEndsWithTheKeyWait) {
  EndOfRun run;
  run.run.files.refuseClose(FileCause::Other);
  run.run.keys.pause().type("z");
  // Failure is expected for each of the three ends, so a refused close overrides the Success or
  // Break that the end would have given.
  EXPECT_EQ(run.end(GetParam().call), ExitStatus::Failure);

  const std::vector<std::string>& rows = GetParam().rows;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    EXPECT_THAT(run.run.row(static_cast<int>(row) + 1), MatchesRegex(rows[row])) << row + 1;
  }
  // An empty row after the prompt shows that no second report follows.
  EXPECT_EQ(run.run.row(static_cast<int>(rows.size()) + 1), "");
  // The error end closes files too. A single close in the timeline shows that it does not try the
  // refused file again, which fits the table no longer counting it as open.
  EXPECT_EQ(std::count(run.run.timeline.begin(), run.run.timeline.end(), "close NOTES.TXT"), 1);
  const Timeline& timeline = run.run.timeline;
  ASSERT_GE(timeline.size(), 2u);
  EXPECT_EQ(Timeline(timeline.end() - 2, timeline.end()), (Timeline{"discard", "key"}));
  EXPECT_FALSE(run.run.table.isOpen(1));
}

// A report begins and ends with a new line, which places the rows. After *Break* in row 1 the
// refusal stands in row 2. After the first report in row 2 the cursor is at the start of row 3, so
// the refusal comes in row 4 with a blank row between.
INSTANTIATE_TEST_SUITE_P(
    Ends, RefusedCloseDuringAnEnd,
    ::testing::Values(RefusedCloseCase{"normal",
                                       [](Termination& t) { t.endNormally(ExitStatus::Success); },
                                       {"", refusedClose, "", keyWait}},
                      RefusedCloseCase{"error",
                                       [](Termination& t) { t.endWithError(missingPath); },
                                       {"", pathNotFound, "", refusedClose, "", keyWait}},
                      RefusedCloseCase{"break",
                                       [](Termination& t) { t.endWithBreak(); },
                                       {"\\*Break\\*", refusedClose, "", keyWait}}));

struct Combination {
  Redirection redirection;
  bool keyWait;
};

void PrintTo(const Combination& c, std::ostream* out) {
  *out << "input " << (c.redirection.inputIsConsole ? "console" : "redirected") << ", output "
       << (c.redirection.outputIsConsole ? "console" : "redirected");
}

class KeyWaitCondition : public ::testing::TestWithParam<Combination> {};

// With either side redirected there is neither prompt nor discard nor key read, and z stays in the
// queue. The file is still synced and closed.
TEST_P(KeyWaitCondition, ErrorEndWaitsOnlyWhenBothAreTheConsole) {
  EndOfRun run(GetParam().redirection);
  run.run.keys.pause().type("z");
  run.end([](Termination& t) { t.endWithError(missingPath); });

  const std::string report = "\r\n" + pathNotFound + "\r\n";
  if (GetParam().redirection.outputIsConsole) {
    EXPECT_THAT(run.written(), ::testing::StartsWith("\n" + pathNotFound));
    EXPECT_EQ(run.run.output.bytes(), "");
  } else {
    // Redirected output receives the report with its CR LF pairs and nothing else, and the screen
    // stays without it.
    EXPECT_EQ(run.run.output.bytes(), report);
    EXPECT_EQ(run.run.row(2), "");
  }
  if (GetParam().keyWait) {
    EXPECT_THAT(run.written(), HasSubstr(keyWait));
    EXPECT_THAT(run.run.timeline,
                ElementsAre("sync NOTES.TXT", "close NOTES.TXT", "discard", "key"));
  } else {
    EXPECT_THAT(run.written(), Not(HasSubstr(keyWait)));
    EXPECT_THAT(run.run.timeline, ElementsAre("sync NOTES.TXT", "close NOTES.TXT"));
    EXPECT_EQ(run.run.keys.remaining(), 1u);
  }
}

// The first discard belongs to the break and happens in all four combinations; the second belongs
// to the key wait and comes only when both sides are the console.
TEST_P(KeyWaitCondition, BreakEndWaitsOnlyWhenBothAreTheConsole) {
  EndOfRun run(GetParam().redirection);
  run.run.keys.pause().type("z");
  run.end([](Termination& t) { t.endWithBreak(); });

  EXPECT_EQ(GetParam().redirection.outputIsConsole ? run.run.row(1) : run.run.output.bytes(),
            "*Break*");
  if (GetParam().keyWait) {
    EXPECT_EQ(run.written(), "*Break*\n" + keyWait);
    EXPECT_THAT(run.run.timeline,
                ElementsAre("discard", "sync NOTES.TXT", "close NOTES.TXT", "discard", "key"));
  } else {
    EXPECT_EQ(run.written(), "*Break*");
    EXPECT_THAT(run.run.timeline, ElementsAre("discard", "sync NOTES.TXT", "close NOTES.TXT"));
    EXPECT_EQ(run.run.keys.remaining(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Redirections, KeyWaitCondition,
    ::testing::Values(Combination{{.inputIsConsole = true, .outputIsConsole = true}, true},
                      Combination{{.inputIsConsole = false, .outputIsConsole = true}, false},
                      Combination{{.inputIsConsole = true, .outputIsConsole = false}, false},
                      Combination{{.inputIsConsole = false, .outputIsConsole = false}, false}));

}  // namespace
}  // namespace varko
