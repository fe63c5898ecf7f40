#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/TransformCommand.h"
#include "cipher/PasswordTransform.h"
#include "support/fakes/FaultyFiles.h"
#include "support/fakes/ReferenceKeystream.h"
#include "support/fakes/StringOutput.h"

namespace varko {
namespace {

using test::FaultyFiles;
using test::referenceTransform;

// Key 646 is the key of the password "secret".
constexpr KeyNumber key = 646;
constexpr std::string_view password = "secret";

// Requests to stop never come here; each file started is noted with the files after it, which
// a stop between files names as not started.
class NoStops final : public StopRequests, public FileStarts {
 public:
  void startFile(const std::string& path, std::span<const std::string> later) override {
    std::string note = path + " then";
    for (const std::string& next : later) note += " " + next;
    started.push_back(note);
  }
  void tellFirst(const std::string&, bool) override {}
  void hold(std::string_view, std::int64_t) override {}
  bool stopHere(std::int64_t) override { return false; }
  void release() override {}
  void abandon() override {}

  std::vector<std::string> started;
};

class TransformCommandTest : public ::testing::Test {
 protected:
  // The command line `varko ARGUMENTS...` once the key is known; its errors in errors.bytes().
  ExitStatus run(std::vector<std::string_view> arguments) {
    const CommandLine line = parseCommandLine(arguments);
    EXPECT_EQ(line.request, Request::Transform) << line.misuse;
    if (const auto refused = refuseOutput(line, files, errors, set)) return *refused;
    return transformFiles(line, key, {files, errors, stops, stops, set});
  }

  // `varko --repair ARGUMENTS...`, with the key given or (nothing) to be found.
  ExitStatus repair(std::vector<std::string_view> arguments, std::optional<KeyNumber> given) {
    arguments.insert(arguments.begin(), "--repair");
    const CommandLine line = parseCommandLine(arguments);
    EXPECT_EQ(line.request, Request::Repair) << line.misuse;
    return transformFiles(line, given, {files, errors, stops, stops, set});
  }

  bool called(const std::string& call) const {
    return std::find(files.calls().begin(), files.calls().end(), call) != files.calls().end();
  }

  FaultyFiles files;
  test::StringOutput errors;
  NoStops stops;
  host::CharacterSet set = host::CharacterSet::Utf8;
};

const std::string first = "The first file of three.\r\n";
const std::string second = "The second, which the disk lets down.\r\n";
const std::string third = "The third, done all the same.\r\n";

// A file that fails is told with its cause and, when it failed part way, where it stopped and
// the command that finishes it; the files before and after it are done, and the status says
// that one failed.
TEST_F(TransformCommandTest, AFailureOnTheSecondOfThreeFilesLeavesTheOthersDone) {
  struct Case {
    std::string_view fault;
    void (*inject)(FaultyFiles&);
    std::size_t newUpTo;  // the bytes of the second file that hold their new value
    std::string_view told;
  };
  const std::string stoppedAt5 =
      "varko: B.TXT: Input/output error: stopped at byte 5 of 39; finish it with: varko -k 646 "
      "--from 5 B.TXT\n";
  const std::vector<Case> cases = {
      {"read", [](FaultyFiles& f) { f.failReadAt("B.TXT", 5, FileCause::HardwareFailure); }, 5,
       stoppedAt5},
      {"write", [](FaultyFiles& f) { f.failWriteAt("B.TXT", 5, FileCause::HardwareFailure); }, 5,
       stoppedAt5},
      // Where a refused sync left the bytes is not known: there is nothing to finish from.
      {"sync", [](FaultyFiles& f) { f.refuseSyncOf("B.TXT", FileCause::HardwareFailure); },
       second.size(), "varko: B.TXT: Input/output error\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    files = FaultyFiles();
    errors = test::StringOutput();
    files.addFile("A.TXT", first).addFile("B.TXT", second).addFile("C.TXT", third);
    c.inject(files);

    EXPECT_EQ(run({"-k", "646", "A.TXT", "B.TXT", "C.TXT"}), ExitStatus::Failure);

    EXPECT_EQ(files.contents("A.TXT"), referenceTransform(first, password));
    EXPECT_EQ(files.contents("B.TXT"),
              referenceTransform(second, password).substr(0, c.newUpTo) + second.substr(c.newUpTo));
    EXPECT_EQ(files.contents("C.TXT"), referenceTransform(third, password));
    EXPECT_EQ(errors.bytes(), "varko: A.TXT: 26 bytes transformed\n" + std::string(c.told) +
                                  "varko: C.TXT: 31 bytes transformed\n");
    EXPECT_EQ(files.openHandles(), 0);
  }
}

TEST_F(TransformCommandTest, EveryFileDoneIsASuccess) {
  files.addFile("A.TXT", first).addFile("B.TXT", second).addFile("C.TXT", third);
  EXPECT_EQ(run({"-q", "-k", "646", "A.TXT", "B.TXT", "C.TXT"}), ExitStatus::Success);
  EXPECT_EQ(files.contents("B.TXT"), referenceTransform(second, password));
  EXPECT_EQ(errors.bytes(), "");
  EXPECT_EQ(stops.started,
            (std::vector<std::string>{"A.TXT then B.TXT C.TXT", "B.TXT then C.TXT", "C.TXT then"}));
}

// -o -f makes nothing before the input is open: an input that cannot be opened leaves the old
// output as it was.
TEST_F(TransformCommandTest, TheOutputIsReplacedOnlyOnceTheInputHasOpened) {
  struct Case {
    std::string_view name;
    void (*prepare)(FaultyFiles&);
    std::string_view told;
  };
  const std::vector<Case> cases = {
      {"missing", [](FaultyFiles&) {}, "varko: IN.TXT: No such file or directory\n"},
      {"refused",
       [](FaultyFiles& f) {
         f.addFile("IN.TXT", first)
             .refuseOpen("IN.TXT", FileAccess::ReadOnly, FileCause::LackOfAccess);
       },
       "varko: IN.TXT: Permission denied\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    files = FaultyFiles();
    errors = test::StringOutput();
    files.addFile("OUT.TXT", "the old output");
    c.prepare(files);

    EXPECT_EQ(run({"-k", "646", "-f", "-o", "OUT.TXT", "IN.TXT"}), ExitStatus::Failure);

    EXPECT_EQ(files.contents("OUT.TXT"), "the old output");
    EXPECT_FALSE(called("create OUT.TXT~ rw"));
    EXPECT_EQ(errors.bytes(), c.told);
  }
}

TEST_F(TransformCommandTest, TheOutputReplacedHoldsTheResultAndTheInputStaysAsItWas) {
  files.addFile("IN.TXT", first).addFile("OUT.TXT", "the old output");

  EXPECT_EQ(run({"-k", "646", "-f", "-o", "OUT.TXT", "IN.TXT"}), ExitStatus::Success);

  EXPECT_EQ(files.contents("OUT.TXT"), referenceTransform(first, password));
  EXPECT_EQ(files.contents("IN.TXT"), first);
  // Replaced in one step, once the new file is whole and on the medium.
  const auto& calls = files.calls();
  const auto opened = std::find(calls.begin(), calls.end(), "open IN.TXT r");
  const auto synced = std::find(calls.begin(), calls.end(), "sync OUT.TXT~");
  const auto placed = std::find(calls.begin(), calls.end(), "place OUT.TXT~ as OUT.TXT");
  ASSERT_NE(placed, calls.end());
  EXPECT_LT(opened, synced);
  EXPECT_LT(synced, placed);
  EXPECT_EQ(errors.bytes(), "varko: IN.TXT -> OUT.TXT: 26 bytes transformed\n");
}

// A failure part way through is told with what was done about it; the file finished by the
// command it names, once the cause is mended, is the whole transform.
TEST_F(TransformCommandTest, AFullDiskOrASizeLimitPartWayNamesTheCommandThatFinishesTheFile) {
  struct Case {
    std::string_view name;
    void (*inject)(FaultyFiles&);
    std::string_view cause;
  };
  const std::vector<Case> cases = {
      {"full disk", [](FaultyFiles& f) { f.fillUpAt("B.TXT", 17); }, "No space left on device"},
      {"size limit", [](FaultyFiles& f) { f.failWriteAt("B.TXT", 17, FileCause::Other); },
       "Cannot be read or written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaultyFiles failing;
    failing.addFile("B.TXT", second);
    c.inject(failing);
    files = failing;
    errors = test::StringOutput();
    EXPECT_EQ(run({"-q", "-k", "646", "B.TXT"}), ExitStatus::Failure);
    const std::string prefix = "varko: B.TXT: " + std::string(c.cause) +
                               ": stopped at byte 17 of 39; finish it with: varko ";
    ASSERT_TRUE(errors.bytes().starts_with(prefix)) << errors.bytes();
    EXPECT_EQ(files.openHandles(), 0);

    // The cause mended: the same file on a disk with room.
    const std::string command = errors.bytes().substr(prefix.size());
    const std::string halfDone = files.contents("B.TXT");
    files = FaultyFiles();
    files.addFile("B.TXT", halfDone);
    std::vector<std::string> words;
    for (std::size_t at = 0; at < command.size();) {
      const std::size_t end = command.find_first_of(" \n", at);
      words.push_back(command.substr(at, end - at));
      at = end + 1;
    }
    EXPECT_EQ(words, (std::vector<std::string>{"-k", "646", "--from", "17", "B.TXT"}));
    errors = test::StringOutput();
    EXPECT_EQ(run(std::vector<std::string_view>(words.begin(), words.end())), ExitStatus::Success);
    EXPECT_EQ(files.contents("B.TXT"), referenceTransform(second, password));
  }
}

// An -o that fails part way leaves no output and no new file beside it, and says so; a file it
// was to replace stays as it was.
TEST_F(TransformCommandTest, AnOutputThatFailsPartWayLeavesNothing) {
  struct Case {
    std::string_view name;
    void (*inject)(FaultyFiles&);
    std::string_view told;
  };
  const std::vector<Case> cases = {
      {"read", [](FaultyFiles& f) { f.failReadAt("IN.TXT", 3, FileCause::HardwareFailure); },
       "varko: IN.TXT -> OUT.TXT: Input/output error; nothing written to OUT.TXT\n"},
      {"full disk", [](FaultyFiles& f) { f.fillUpAt("OUT.TXT~", 3); },
       "varko: IN.TXT -> OUT.TXT: No space left on device; nothing written to OUT.TXT\n"},
      {"sync", [](FaultyFiles& f) { f.refuseSyncOf("OUT.TXT~", FileCause::MediumFull); },
       "varko: IN.TXT -> OUT.TXT: No space left on device; nothing written to OUT.TXT\n"},
      {"placing", [](FaultyFiles& f) { f.refusePutInPlace(FileCause::LackOfAccess); },
       "varko: IN.TXT -> OUT.TXT: Cannot be read or written; nothing written to OUT.TXT\n"},
  };
  for (const bool replacing : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (replacing ? " -f" : ""));
      files = FaultyFiles();
      errors = test::StringOutput();
      files.addFile("IN.TXT", first);
      if (replacing) files.addFile("OUT.TXT", "the old output");
      c.inject(files);

      EXPECT_EQ(run({"-k", "646", "-f", "-o", "OUT.TXT", "IN.TXT"}), ExitStatus::Failure);

      EXPECT_EQ(errors.bytes(), c.told);
      EXPECT_EQ(files.contents("OUT.TXT"), replacing ? "the old output" : "");
      EXPECT_EQ(files.exists("OUT.TXT"), replacing);
      EXPECT_FALSE(files.exists("OUT.TXT~"));
      EXPECT_EQ(files.contents("IN.TXT"), first);
      EXPECT_EQ(files.openHandles(), 0);
    }
  }
}

// The output is never readable by more than the input: it takes the input's permission bits.
TEST_F(TransformCommandTest, TheOutputHasThePermissionBitsOfTheInput) {
  for (const unsigned bits : {0600u, 0640u, 0644u}) {
    files = FaultyFiles();
    files.addFile("IN.TXT", first).setPermissions("IN.TXT", bits);
    EXPECT_EQ(run({"-q", "-k", "646", "-o", "OUT.TXT", "IN.TXT"}), ExitStatus::Success);
    EXPECT_EQ(files.permissionsOf("OUT.TXT"), bits);
  }
}

// "-o -" writes the result to standard output; a reader that has gone is an error of that file.
TEST_F(TransformCommandTest, DashWritesTheResultToStandardOutput) {
  files.addFile("IN.TXT", first).addFile("-", "");
  EXPECT_EQ(run({"-k", "646", "-o", "-", "IN.TXT"}), ExitStatus::Success);
  EXPECT_EQ(files.contents("-"), referenceTransform(first, password));
  EXPECT_EQ(errors.bytes(), "varko: IN.TXT -> -: 26 bytes transformed\n");
  EXPECT_FALSE(called("sync -"));

  files = FaultyFiles();
  errors = test::StringOutput();
  files.addFile("IN.TXT", first);
  files.failWriteAt("-", 0, FileCause::Other);
  EXPECT_EQ(run({"-k", "646", "-o", "-", "IN.TXT"}), ExitStatus::Failure);
  EXPECT_EQ(errors.bytes(), "varko: IN.TXT -> -: Input/output error\n");
  EXPECT_EQ(files.openHandles(), 0);
}

// Without -f an existing output is refused before anything is opened, and -o naming the input
// itself is a wrong command line.
TEST_F(TransformCommandTest, AnOutputThatIsThereOrIsTheInputIsRefusedFirst) {
  files.addFile("IN.TXT", first).addFile("OUT.TXT", "the old output");
  files.addSecondName("LINK.TXT", "IN.TXT");

  EXPECT_EQ(run({"-k", "646", "-o", "OUT.TXT", "IN.TXT"}), ExitStatus::Failure);
  EXPECT_EQ(run({"-k", "646", "-f", "-o", "LINK.TXT", "IN.TXT"}), ExitStatus::Misuse);

  EXPECT_EQ(errors.bytes(),
            "varko: OUT.TXT: File exists (-f replaces it)\n"
            "varko: -o names FILE itself; without -o, FILE is transformed in place\n");
  EXPECT_TRUE(files.calls().empty());
}

// A file named twice, by the same name or by another, would be transformed back: it is done
// once, and the second naming is told.
TEST_F(TransformCommandTest, AFileNamedTwiceIsTransformedOnce) {
  struct Case {
    std::string_view again;
    std::string_view told;
  };
  const std::vector<Case> cases = {
      {"A.TXT", "varko: A.TXT: the same file as A.TXT, left as that made it\n"},
      {"LINK.TXT", "varko: LINK.TXT: the same file as A.TXT, left as that made it\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.again);
    files = FaultyFiles();
    errors = test::StringOutput();
    files.addFile("A.TXT", first).addFile("B.TXT", second).addSecondName("LINK.TXT", "A.TXT");

    EXPECT_EQ(run({"-k", "646", "A.TXT", c.again, "B.TXT"}), ExitStatus::Failure);

    EXPECT_EQ(files.contents("A.TXT"), referenceTransform(first, password));
    EXPECT_EQ(files.contents("B.TXT"), referenceTransform(second, password));
    EXPECT_EQ(errors.bytes(), "varko: A.TXT: 26 bytes transformed\n" + std::string(c.told) +
                                  "varko: B.TXT: 39 bytes transformed\n");
  }
}

// Only regular files are transformed; the others are told and left.
TEST_F(TransformCommandTest, WhatIsNoRegularFileIsLeftAlone) {
  files.addDirectory("DIR").addCharacterDevice("TTY").addFile("A.TXT", first);

  EXPECT_EQ(run({"-k", "646", "DIR", "TTY", "NOPE", "A.TXT"}), ExitStatus::Failure);

  EXPECT_EQ(errors.bytes(),
            "varko: DIR: Is a directory\n"
            "varko: TTY: Not a regular file\n"
            "varko: NOPE: No such file or directory\n"
            "varko: A.TXT: 26 bytes transformed\n");
}

// --from leaves the bytes before it, counts only the bytes after it, and refuses a position past
// the end.
TEST_F(TransformCommandTest, FromLeavesTheStartAsItIs) {
  files.addFile("A.TXT", first).addFile("B.TXT", second);

  EXPECT_EQ(run({"-k", "646", "--from", "30", "A.TXT", "B.TXT"}), ExitStatus::Failure);

  EXPECT_EQ(files.contents("A.TXT"), first);
  const std::string whole = referenceTransform(second, password);
  EXPECT_EQ(files.contents("B.TXT"), second.substr(0, 30) + whole.substr(30));
  EXPECT_EQ(errors.bytes(),
            "varko: A.TXT: --from 30 is past its end (26 bytes)\n"
            "varko: B.TXT: 9 bytes transformed\n");
  EXPECT_EQ(files.openHandles(), 0);
}

// On a host that syncs files in groups, the files of a group are told only once the group's one
// sync has returned: done when it succeeded, failed, every one of them, when it failed, since it
// may have hit any of them.
TEST_F(TransformCommandTest, TheFilesOfAGroupAreToldOnlyOnceItsSyncHasReturned) {
  struct Case {
    const char* what;
    std::optional<FileCause> refusal;  // of the sync of B.TXT
    std::string told;
    ExitStatus status;
  };
  const Case cases[] = {
      {"the sync succeeds", std::nullopt,
       "varko: A.TXT: 26 bytes transformed\n"
       "varko: B.TXT: 39 bytes transformed\n"
       "varko: C.TXT: 31 bytes transformed\n",
       ExitStatus::Success},
      {"the sync fails", FileCause::HardwareFailure,
       "varko: A.TXT: Input/output error\n"
       "varko: B.TXT: Input/output error\n"
       "varko: C.TXT: Input/output error\n",
       ExitStatus::Failure},
      {"no room for what the writes took", FileCause::MediumFull,
       "varko: A.TXT: No space left on device\n"
       "varko: B.TXT: No space left on device\n"
       "varko: C.TXT: No space left on device\n",
       ExitStatus::Failure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files = FaultyFiles();
    errors = test::StringOutput();
    files.syncInGroups();
    files.addFile("A.TXT", first).addFile("B.TXT", second).addFile("C.TXT", third);
    if (c.refusal) files.refuseSyncOf("B.TXT", *c.refusal);
    std::vector<std::string> toldBeforeTheSync;
    files.onCall([&](const std::string& call) {
      if (call == "sync group") toldBeforeTheSync.push_back(errors.bytes());
    });

    EXPECT_EQ(run({"-k", "646", "A.TXT", "B.TXT", "C.TXT"}), c.status);

    EXPECT_EQ(toldBeforeTheSync, std::vector<std::string>{""});
    EXPECT_EQ(errors.bytes(), c.told);
    EXPECT_FALSE(called("sync A.TXT"));
    EXPECT_TRUE(called("sync later C.TXT"));
    EXPECT_EQ(files.contents("B.TXT"), referenceTransform(second, password));
    EXPECT_EQ(files.openHandles(), 0);
  }
}

// A request to stop that comes during the second of three files: the group is synced at its end
// and its files are handed to the run's end to be told first, the current one among them; with
// the fake's end the run goes on, and the lines are told.
TEST_F(TransformCommandTest, ARequestToStopSyncsTheGroupAndHandsItsLinesToTheRunsEnd) {
  class RequestFromTheSecondFile final : public StopRequests, public FileStarts {
   public:
    void startFile(const std::string&, std::span<const std::string>) override {}
    void tellFirst(const std::string& lines, bool currentToo) override {
      if (!lines.empty()) handed.push_back(lines + (currentToo ? "(current too)" : ""));
    }
    void hold(std::string_view, std::int64_t) override { ++holds; }
    bool stopHere(std::int64_t) override { return false; }
    bool requested() override { return holds >= 2; }
    void release() override { ends.push_back("release"); }
    void abandon() override { ends.push_back("abandon"); }

    int holds = 0;
    std::vector<std::string> handed;
    std::vector<std::string> ends;
  } stops;
  files.syncInGroups();
  files.addFile("A.TXT", first).addFile("B.TXT", second).addFile("C.TXT", third);
  std::vector<std::string> calls;
  files.onCall([&](const std::string& call) {
    if (call.starts_with("sync")) calls.push_back(call);
  });

  const std::vector<std::string_view> arguments = {"-k", "646", "A.TXT", "B.TXT", "C.TXT"};
  const CommandLine line = parseCommandLine(arguments);
  EXPECT_EQ(transformFiles(line, key, {files, errors, stops, stops, set}), ExitStatus::Success);

  EXPECT_EQ(calls, (std::vector<std::string>{"sync later A.TXT", "sync later B.TXT", "sync group",
                                             "sync later C.TXT", "sync group"}));
  const std::string firstTwo =
      "varko: A.TXT: 26 bytes transformed\nvarko: B.TXT: 39 bytes transformed\n";
  EXPECT_EQ(stops.handed, (std::vector<std::string>{firstTwo + "(current too)",
                                                    "varko: C.TXT: 31 bytes transformed\n"
                                                    "(current too)"}));
  EXPECT_EQ(stops.ends, (std::vector<std::string>{"release", "release"}));
  EXPECT_EQ(errors.bytes(), firstTwo + "varko: C.TXT: 31 bytes transformed\n");
}

// A line about another file, here one that is missing, comes after the lines of the files
// before it: their group is synced and told first.
TEST_F(TransformCommandTest, TheLinesComeInTheOrderOfTheFiles) {
  files.syncInGroups();
  files.addFile("A.TXT", first).addFile("B.TXT", second).addFile("C.TXT", third);
  int syncs = 0;
  files.onCall([&](const std::string& call) { syncs += call == "sync group"; });

  EXPECT_EQ(run({"-k", "646", "A.TXT", "B.TXT", "MISSING", "C.TXT"}), ExitStatus::Failure);

  EXPECT_EQ(syncs, 2);
  EXPECT_EQ(errors.bytes(),
            "varko: A.TXT: 26 bytes transformed\n"
            "varko: B.TXT: 39 bytes transformed\n"
            "varko: MISSING: No such file or directory\n"
            "varko: C.TXT: 31 bytes transformed\n");
}

// Memory that runs out part way through a file fails that file alone, as a refused transfer
// would: it is left as it was, the others are done, and an -o file made, which holds no whole
// result, is removed.
TEST_F(TransformCommandTest, RunningOutOfMemoryFailsTheFileAndLeavesNoOutput) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string_view failingCall;  // where the memory runs out
    std::string told;
    std::vector<std::string> contents;  // of A.TXT, B.TXT and C.TXT after the run
  };
  const std::vector<Case> cases = {
      {{"-k", "646", "A.TXT", "B.TXT", "C.TXT"},
       "open B.TXT rw",
       "varko: A.TXT: 26 bytes transformed\n"
       "varko: B.TXT: Cannot allocate memory\n"
       "varko: C.TXT: 31 bytes transformed\n",
       {referenceTransform(first, password), second, referenceTransform(third, password)}},
      {{"-k", "646", "-o", "OUT.TXT", "A.TXT"},
       "create OUT.TXT~ rw",
       "varko: A.TXT -> OUT.TXT: Cannot allocate memory; nothing written to OUT.TXT\n",
       {first, second, third}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failingCall);
    files = FaultyFiles();
    errors = test::StringOutput();
    files.addFile("A.TXT", first).addFile("B.TXT", second).addFile("C.TXT", third);
    files.onCall([&c](const std::string& call) {
      if (call == c.failingCall) throw std::bad_alloc();
    });

    EXPECT_EQ(run(c.arguments), ExitStatus::Failure);

    EXPECT_EQ(errors.bytes(), c.told);
    EXPECT_EQ((std::vector<std::string>{files.contents("A.TXT"), files.contents("B.TXT"),
                                        files.contents("C.TXT")}),
              c.contents);
    EXPECT_FALSE(files.identify("OUT.TXT").ok());
    EXPECT_FALSE(files.exists("OUT.TXT~"));
    EXPECT_EQ(files.openHandles(), 0);
  }
}

// Lines of a letter that go on for `size` bytes without repeating within a page.
std::string letterOf(std::size_t size) {
  static const char* const lines[] = {
      "The meeting at the old mill is moved to Thursday at noon.\r\n",
      "Bring the second key and the map of the north field,\r\n",
      "and we will walk from there to the river and back.\r\n",
      "The accounts for the month are in the blue folder.\r\n",
  };
  std::string text;
  for (int n = 1; text.size() < size; ++n) {
    text += std::to_string(n) + ". " + lines[(n * 3) % 4] + lines[n % 4];
  }
  return text.substr(0, size);
}

std::string noiseOf(std::size_t size) {
  std::string bytes;
  std::uint32_t seed = 17;
  for (std::size_t i = 0; i < size; ++i) {
    seed = seed * 1103515245u + 12345u;
    bytes += static_cast<char>(seed >> 23);
  }
  return bytes;
}

const std::string png = std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16) + noiseOf(300);

// A folder half decrypted: -d decrypts only what the key turns into text or a known format and
// names the rest; -e encrypts everything but what the key would decrypt.
TEST_F(TransformCommandTest, ADirectionLeavesAloneTheFilesAlreadyInIt) {
  const std::string letter = letterOf(2000);
  struct Case {
    std::string_view direction;
    std::vector<std::string> transformed;
    std::string told;
  };
  const std::vector<Case> cases = {
      {"-d",
       {"CODED.TXT", "CODED.PNG"},
       "varko: CODED.TXT: 2000 bytes transformed\n"
       "varko: CODED.PNG: 316 bytes transformed\n"
       "varko: PLAIN.TXT: left alone: already readable as it stands: text\n"
       "varko: PLAIN.PNG: left alone: already readable as it stands: PNG image\n"
       "varko: OTHER.TXT: left alone: key 646 turns it into neither text nor a known format "
       "(another key, or binary data)\n"
       "varko: NOISE.BIN: left alone: key 646 turns it into neither text nor a known format "
       "(another key, or binary data)\n"},
      {"-e",
       {"PLAIN.TXT", "PLAIN.PNG", "OTHER.TXT", "NOISE.BIN"},
       "varko: CODED.TXT: left alone: encrypted under key 646 already: decrypted, it reads as "
       "text\n"
       "varko: CODED.PNG: left alone: encrypted under key 646 already: decrypted, it reads as "
       "PNG image\n"
       "varko: PLAIN.TXT: 2000 bytes transformed\n"
       "varko: PLAIN.PNG: 316 bytes transformed\n"
       "varko: OTHER.TXT: 2000 bytes transformed\n"
       "varko: NOISE.BIN: 500 bytes transformed\n"},
  };
  const std::vector<std::pair<std::string, std::string>> folder = {
      {"CODED.TXT", referenceTransform(letter, password)},
      {"CODED.PNG", referenceTransform(png, password)},
      {"PLAIN.TXT", letter},
      {"PLAIN.PNG", png},
      {"OTHER.TXT", referenceTransform(letter, "another")},
      {"NOISE.BIN", noiseOf(500)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    files = FaultyFiles();
    errors = test::StringOutput();
    std::vector<std::string_view> arguments = {c.direction, "-k", "646"};
    for (const auto& [name, content] : folder) {
      files.addFile(name, content);
      arguments.push_back(name);
    }
    EXPECT_EQ(run(arguments), ExitStatus::Failure);
    for (const auto& [name, content] : folder) {
      const bool transformed =
          std::find(c.transformed.begin(), c.transformed.end(), name) != c.transformed.end();
      EXPECT_EQ(files.contents(name), transformed ? referenceTransform(content, password) : content)
          << name;
    }
    EXPECT_EQ(errors.bytes(), c.told);
    EXPECT_EQ(files.openHandles(), 0);
  }
}

// A file that -d leaves alone gets no output; when every file is done, the status is success.
TEST_F(TransformCommandTest, ADirectionLeavesNoOutputForAFileLeftAlone) {
  const std::string letter = letterOf(900);
  files.addFile("IN.TXT", letter);
  EXPECT_EQ(run({"-d", "-k", "646", "-o", "OUT.TXT", "IN.TXT"}), ExitStatus::Failure);
  EXPECT_FALSE(files.exists("OUT.TXT"));
  EXPECT_EQ(files.contents("IN.TXT"), letter);

  errors = test::StringOutput();
  files.addFile("IN.TXT", referenceTransform(letter, password));
  EXPECT_EQ(run({"-q", "-d", "-k", "646", "-o", "OUT.TXT", "IN.TXT"}), ExitStatus::Success);
  EXPECT_EQ(files.contents("OUT.TXT"), letter);
  EXPECT_EQ(errors.bytes(), "");
}

constexpr std::int64_t page = 4096;

// `plain` with the ranges encrypted under the password, by the reference.
std::string encryptedIn(std::string plain,
                        const std::vector<std::pair<std::int64_t, std::int64_t>>& ranges) {
  const std::string whole = referenceTransform(plain, password);
  for (const auto& [begin, end] : ranges) {
    plain.replace(
        static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin),
        whole.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
  }
  return plain;
}

// A repair decrypts the parts still encrypted and says which they were; a file decrypted
// throughout is left as it is; a file it cannot judge is refused and left as it is.
TEST_F(TransformCommandTest, ARepairDecryptsThePartsStillEncryptedAndNamesThem) {
  const std::string letter = letterOf(6 * page + 100);
  const std::string noise = noiseOf(3 * page);
  struct Case {
    std::string what;
    std::string content;
    std::string after;
    ExitStatus status;
    std::string told;
  };
  const std::vector<Case> cases = {
      {"killed while encrypting", encryptedIn(letter, {{0, 2 * page}}), letter, ExitStatus::Success,
       "varko: F.TXT: bytes 0 to 8191 were still encrypted: decrypted under key 646\n"},
      {"pages mixed by a crash",
       encryptedIn(letter, {{page, 2 * page}, {3 * page, 4 * page}, {5 * page, 6 * page + 100}}),
       letter, ExitStatus::Success,
       "varko: F.TXT: bytes 4096 to 8191, 12288 to 16383 and 20480 to 24675 were still "
       "encrypted: decrypted under key 646\n"},
      {"encrypted throughout", referenceTransform(letter, password), letter, ExitStatus::Success,
       "varko: F.TXT: bytes 0 to 24675 were still encrypted: decrypted under key 646\n"},
      {"decrypted throughout", letter, letter, ExitStatus::Success,
       "varko: F.TXT: decrypted throughout (key 646): nothing to repair\n"},
      {"binary data", encryptedIn(noise, {{0, page}}), encryptedIn(noise, {{0, page}}),
       ExitStatus::Failure,
       "varko: F.TXT: left as it is: bytes 0 to 12287 read as text neither as they stand nor "
       "under key 646 (binary data, or another key)\n"},
      {"a text under another key", referenceTransform(letter, "another"),
       referenceTransform(letter, "another"), ExitStatus::Failure,
       "varko: F.TXT: left as it is: bytes 0 to 24675 read as text neither as they stand nor "
       "under key 646 (binary data, or another key)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files = FaultyFiles();
    errors = test::StringOutput();
    files.addFile("F.TXT", c.content);
    EXPECT_EQ(repair({"-k", "646", "F.TXT"}, key), c.status);
    EXPECT_TRUE(files.contents("F.TXT") == c.after);
    EXPECT_EQ(errors.bytes(), c.told);
    EXPECT_EQ(files.openHandles(), 0);
  }
}

// Without -k or -p a repair finds the key in the file's start, as the key search does; a start
// that reads as text already gives none, and the file is left as it is.
TEST_F(TransformCommandTest, ARepairGivenNoKeyFindsItInTheStart) {
  const std::string letter = letterOf(4 * page);
  const std::string noise = noiseOf(page);
  files.addFile("A.TXT", encryptedIn(letter, {{0, 3 * page}}))
      .addFile("B.TXT", encryptedIn(letter, {{page, 4 * page}}))
      .addFile("C.BIN", noise);
  EXPECT_EQ(repair({"A.TXT", "B.TXT", "C.BIN"}, std::nullopt), ExitStatus::Failure);
  EXPECT_EQ(files.contents("C.BIN"), noise);
  EXPECT_EQ(files.contents("A.TXT"), letter);
  EXPECT_EQ(files.contents("B.TXT"), encryptedIn(letter, {{page, 4 * page}}));
  EXPECT_EQ(errors.bytes(),
            "varko: A.TXT: bytes 0 to 12287 were still encrypted: decrypted under key 646\n"
            "varko: B.TXT: left as it is: its start reads as text, and holds no key to find (give "
            "the key with -k or -p)\n"
            "varko: C.BIN: left as it is: no key turns its start into text (give the key with -k "
            "or -p)\n");
}

// A failing read or write is told with its cause, as for a transform.
TEST_F(TransformCommandTest, ARepairThatTheDiskLetsDownIsTold) {
  const std::string letter = letterOf(3 * page);
  files.addFile("F.TXT", encryptedIn(letter, {{page, 3 * page}}));
  files.failWriteAt("F.TXT", 2 * page, FileCause::HardwareFailure);
  EXPECT_EQ(repair({"-k", "646", "F.TXT"}, key), ExitStatus::Failure);
  EXPECT_EQ(errors.bytes(), "varko: F.TXT: Input/output error\n");
  EXPECT_EQ(files.contents("F.TXT").substr(0, 2 * page), letter.substr(0, 2 * page));
  EXPECT_EQ(files.openHandles(), 0);
}

}  // namespace
}  // namespace varko
