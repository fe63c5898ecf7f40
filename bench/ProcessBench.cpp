// What a user gets: the program in a fresh process per run against a reference doing the same
// work, in turns, each measured less the cost of the same command on an empty file, so that only
// the pass over the data is compared. One table of every case; exits with 1 when a target is
// missed.
//
// - one file in place through the dialogue (varko_quick, the program's wiring with a clock that
//   does not wait), fed on its standard input, against dd over the same page-cached file, at
//   64 MiB, 1 GiB and 4 GiB, on a tmpfs and on the temporary folder's file system;
// - the same gibibyte on that file system through the command line (varko -k);
// - a folder of small files through the command line against the floor of changing them all
//   and syncing once (varko_sync_floor).
//
//   varko_process_bench [--quick PATH] [--varko PATH] [--floor PATH] [--disk-dd-conv CONV]
//
// --disk-dd-conv gives dd's conv= flags on the temporary folder's file system (on a tmpfs it
// is always notrunc): with notrunc,fdatasync dd writes the file out before it ends, the
// fair comparison for a program that syncs a disk file before closing it.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "BatchFiles.h"
#include "BenchFiles.h"
#include "FileSystems.h"
#include "ProcessRun.h"
#include "ScratchFolder.h"
#include "Spread.h"

namespace varko::bench {
namespace {

constexpr std::int64_t mebibyte = std::int64_t{1} << 20;
constexpr std::int64_t gibibyte = std::int64_t{1} << 30;

// The dd flags against which a file on the temporary folder's file system is compared.
constexpr std::string_view defaultDiskDdConv = "notrunc";
constexpr std::string_view tmpfsDdConv = "notrunc";

// Each size's number of measured pairs, after one pair that is not counted. On disk every run
// is followed by writing the file out, which takes longer than the run: fewer pairs there.
struct SizeRounds {
  std::int64_t size;
  int tmpfsPairs;
  int diskPairs;
};
constexpr SizeRounds sizeRounds[] = {
    {64 * mebibyte, 15, 11}, {gibibyte, 15, 9}, {4 * gibibyte, 9, 5}};
constexpr std::int64_t commandLineSize = gibibyte;
constexpr int commandLinePairs = 9;

// The folder of small files, as old documents come: sizes spread evenly on a log scale.
constexpr BatchShape batchShape{5000, 200, 40 * 1000};
constexpr int batchPairs = 7;

// Room left beside the file, on its file system and in memory (the file stays in the page
// cache, or is memory itself on a tmpfs).
constexpr std::uint64_t roomToSpare = std::uint64_t{1} << 30;

constexpr std::string_view password = "benchmark";
constexpr std::string_view keyNumber = "646";

// The rows whose ratio has a target; each on the tmpfs or on the temporary folder's disk.
struct RatioTarget {
  bool tmpfs;
  std::string_view work;
  double most;
};
constexpr RatioTarget ratioTargets[] = {
    {true, "1 GiB", 0.95}, {true, "4 GiB", 0.95},    {false, "1 GiB", 1.0},
    {false, "4 GiB", 1.0}, {false, "1 GiB -k", 1.0}, {false, "5000 files -k", 1.5},
};
constexpr std::string_view peakTargetWork = "4 GiB";
constexpr double peakMostMebibytes = 64.0;
// The cost per gibibyte at the largest size over that at 1 GiB, on the tmpfs: it must not grow.
constexpr std::string_view growthFrom = "1 GiB";
constexpr std::string_view growthTo = "4 GiB";
constexpr double growthMost = 1.10;

struct Settings {
  std::filesystem::path quick;
  std::filesystem::path varko;
  std::filesystem::path floor;
  std::string diskDdConv;
};

using Command = std::vector<std::string>;

// Two commands compared, each with its run on nothing to subtract.
struct Pairing {
  Command program;
  std::string programInput;
  Command programEmpty;
  std::string programEmptyInput;
  Command reference;
  Command referenceEmpty;
};

// One row of the table.
struct Row {
  std::string place;
  bool tmpfs = false;
  std::string work;
  std::string reference;
  std::int64_t bytes = 0;
  int pairs = 0;
  double program = 0;     // median seconds, less the empty run
  double referenced = 0;  // likewise
  Spread ratio;           // per pair: the program's time over the reference's
  std::string path;       // how the program reached the bytes
  double peak = 0;        // the program's largest resident set, MiB
  double referencePeak = 0;
};

std::string sizeText(std::int64_t size) {
  return size >= gibibyte ? std::to_string(size / gibibyte) + " GiB"
                          : std::to_string(size / mebibyte) + " MiB";
}

std::string dialogueFor(const char* fileName) {
  return std::string(fileName) + "\rEP" + std::string(password) + "\r";
}

Command ddOver(const char* fileName, std::string_view conv) {
  return {"dd",    std::string("if=") + fileName, std::string("of=") + fileName,
          "bs=1M", "conv=" + std::string(conv),   "status=none"};
}

Command commandLineOver(const Settings& settings, std::vector<std::string> files) {
  Command command = {settings.varko.string(), "-q", "-k", std::string(keyNumber), "--"};
  command.insert(command.end(), files.begin(), files.end());
  return command;
}

// A program that moved fewer bytes through system calls than half of what it changed reached
// them through a mapping.
std::string pathOf(std::int64_t transferred, std::int64_t bytes) {
  return transferred < bytes / 2 ? "mapped" : "blocks";
}

// What the data's first run needs and shows: `settle` runs after each command that changes the
// data; `changed`, after the first run of the program, says whether it did.
struct DataChecks {
  std::function<void()> settle;
  std::function<bool()> changed;
};

// Measures `pairs` pairs in turns, after one that is not counted.
void measurePairs(const Pairing& pairing, const std::filesystem::path& folder, int pairs,
                  const DataChecks& data, Row& row) {
  const auto run = [&folder](const Command& command, std::string_view input) {
    return runProcess(command, folder, input);
  };
  const auto& settle = data.settle;
  run(pairing.program, pairing.programInput);
  settle();
  if (!data.changed()) throw std::runtime_error("the program left the data unchanged");
  run(pairing.reference, "");
  settle();
  run(pairing.programEmpty, pairing.programEmptyInput);
  run(pairing.referenceEmpty, "");

  std::vector<double> program, programEmpty, reference, referenceEmpty;
  std::int64_t transferred = 0;
  for (int pair = 0; pair < pairs; ++pair) {
    programEmpty.push_back(run(pairing.programEmpty, pairing.programEmptyInput).seconds);
    const ProcessCost changed = run(pairing.program, pairing.programInput);
    settle();
    referenceEmpty.push_back(run(pairing.referenceEmpty, "").seconds);
    const ProcessCost copied = run(pairing.reference, "");
    settle();
    program.push_back(changed.seconds);
    reference.push_back(copied.seconds);
    transferred = std::max(transferred, changed.transferredBytes);
    row.peak = std::max(row.peak, changed.peakMebibytes);
    row.referencePeak = std::max(row.referencePeak, copied.peakMebibytes);
  }

  const double programBase = spreadOf(programEmpty).median;
  const double referenceBase = spreadOf(referenceEmpty).median;
  std::vector<double> ratios, programNet, referenceNet;
  for (int pair = 0; pair < pairs; ++pair) {
    programNet.push_back(program[pair] - programBase);
    referenceNet.push_back(reference[pair] - referenceBase);
    ratios.push_back(programNet.back() / referenceNet.back());
  }
  row.pairs = pairs;
  row.ratio = spreadOf(ratios);
  row.program = spreadOf(programNet).median;
  row.referenced = spreadOf(referenceNet).median;
  row.path = pathOf(transferred, row.bytes);
}

void printHeader() {
  std::printf("  %-6s %-14s %-20s %5s  %8s %8s  %-19s  %-6s  %6s %6s\n", "place", "work",
              "reference", "pairs", "varko", "ref", "ratio med [min-max]", "path", "MiB",
              "ref MiB");
}

void printRow(const Row& r) {
  std::printf(
      "  %-6s %-14s %-20s %5d  %6.3f s %6.3f s  %5.2f [%4.2f-%4.2f]     %-6s  %6.1f %6.1f\n",
      r.place.c_str(), r.work.c_str(), r.reference.c_str(), r.pairs, r.program, r.referenced,
      r.ratio.median, r.ratio.min, r.ratio.max, r.path.c_str(), r.peak, r.referencePeak);
  std::fflush(stdout);
}

void printSkipped(const std::string& place, const std::string& work, const std::string& why) {
  std::printf("  %-6s %-14s skipped: %s\n", place.c_str(), work.c_str(), why.c_str());
  std::fflush(stdout);
}

// Why a file of `size` bytes does not fit, if it does not.
std::optional<std::string> noRoomFor(std::int64_t size, const std::filesystem::path& folder) {
  const auto needed = static_cast<std::uint64_t>(size) + roomToSpare;
  const std::uint64_t free = std::filesystem::space(folder).available;
  if (free < needed) {
    return std::to_string(free / mebibyte) + " MiB free on the file system, " +
           sizeText(static_cast<std::int64_t>(needed)) + " needed";
  }
  const std::uint64_t memory = availableMemory();
  if (memory < needed) {
    return std::to_string(memory / mebibyte) + " MiB of memory available, " +
           sizeText(static_cast<std::int64_t>(needed)) + " needed";
  }
  return std::nullopt;
}

class PlaceBench {
 public:
  PlaceBench(const Settings& settings, const Place& place)
      : settings_(settings),
        place_(place),
        folder_(place.parent, place.mountTmpfs),
        name_(fileSystemName(folder_.path())),
        conv_(place.tmpfs ? tmpfsDdConv : std::string_view(settings.diskDdConv)) {}

  void measure(std::vector<Row>& rows) {
    for (const SizeRounds& rounds : sizeRounds) {
      const int pairs = place_.tmpfs ? rounds.tmpfsPairs : rounds.diskPairs;
      measureFile(rows, rounds.size, sizeText(rounds.size), pairs, dialoguePairing());
    }
    if (place_.tmpfs) return;
    measureFile(rows, commandLineSize, sizeText(commandLineSize) + " -k", commandLinePairs,
                commandLinePairing());
    measureBatch(rows);
  }

 private:
  Row rowFor(std::string work, std::string reference, std::int64_t bytes) const {
    Row row;
    row.place = name_;
    row.tmpfs = place_.tmpfs;
    row.work = std::move(work);
    row.reference = std::move(reference);
    row.bytes = bytes;
    return row;
  }

  std::string ddName() const { return "dd " + std::string(conv_); }

  Pairing dialoguePairing() const {
    return {{settings_.quick.string()}, dialogueFor(dataFileName),   {settings_.quick.string()},
            dialogueFor(emptyFileName), ddOver(dataFileName, conv_), ddOver(emptyFileName, conv_)};
  }

  Pairing commandLinePairing() const {
    return {commandLineOver(settings_, {dataFileName}),
            "",
            commandLineOver(settings_, {emptyFileName}),
            "",
            ddOver(dataFileName, conv_),
            ddOver(emptyFileName, conv_)};
  }

  void measureFile(std::vector<Row>& rows, std::int64_t size, const std::string& work, int pairs,
                   const Pairing& pairing) {
    if (const auto reason = noRoomFor(size, folder_.path())) {
      printSkipped(name_, work, *reason);
      return;
    }
    const BenchFiles files(folder_.path(), size);
    const BenchFiles::Head before = files.head();
    Row row = rowFor(work, ddName(), size);
    measurePairs(pairing, folder_.path(), pairs,
                 {[&files] { files.settle(); }, [&] { return files.head() != before; }}, row);
    printRow(row);
    rows.push_back(row);
  }

  void measureBatch(std::vector<Row>& rows) {
    const BatchFiles batch(folder_.path(), batchShape);
    const BenchFiles empty(folder_.path(), 0);
    Pairing pairing{commandLineOver(settings_, batch.names()),
                    "",
                    commandLineOver(settings_, {emptyFileName}),
                    "",
                    floorOver(batch.names()),
                    floorOver({emptyFileName})};
    Row row =
        rowFor(std::to_string(batchShape.count) + " files -k", "write all+syncfs", batch.bytes());
    const BatchFiles::Head before = batch.head();
    measurePairs(pairing, folder_.path(), batchPairs,
                 {[&batch] { batch.settle(); }, [&] { return batch.head() != before; }}, row);
    printRow(row);
    rows.push_back(row);
  }

  Command floorOver(const std::vector<std::string>& files) const {
    Command command = {settings_.floor.string()};
    command.insert(command.end(), files.begin(), files.end());
    return command;
  }

  const Settings& settings_;
  const Place& place_;
  const ScratchFolder folder_;
  std::string name_;
  std::string_view conv_;
};

const Row* findRow(const std::vector<Row>& rows, bool tmpfs, std::string_view work) {
  for (const Row& row : rows) {
    if (row.tmpfs == tmpfs && row.work == work) return &row;
  }
  return nullptr;
}

// Prints one target's verdict; false when it is missed.
bool verdict(const std::string& what, const std::optional<double> value, double most) {
  if (!value) {
    std::printf("  %-60s not judged: not measured\n", what.c_str());
    return true;
  }
  const bool met = *value <= most;
  std::printf("  %-60s %6.3f (at most %.2f) %s\n", what.c_str(), *value, most,
              met ? "met" : "MISSED");
  return met;
}

bool judge(const std::vector<Row>& rows) {
  std::printf("\ntargets:\n");
  bool met = true;
  for (const RatioTarget& target : ratioTargets) {
    const Row* row = findRow(rows, target.tmpfs, target.work);
    const std::string place = target.tmpfs ? "tmpfs" : "disk";
    met &= verdict("median ratio, " + std::string(target.work) + " on the " + place +
                       (row ? " (" + row->reference + ")" : ""),
                   row ? std::optional(row->ratio.median) : std::nullopt, target.most);
  }
  const Row* peak = findRow(rows, true, peakTargetWork);
  met &= verdict("peak memory at " + std::string(peakTargetWork) + " on the tmpfs, MiB",
                 peak ? std::optional(peak->peak) : std::nullopt, peakMostMebibytes);
  const Row* from = findRow(rows, true, growthFrom);
  const Row* to = findRow(rows, true, growthTo);
  std::optional<double> growth;
  if (from && to) {
    growth = (to->program / static_cast<double>(to->bytes)) /
             (from->program / static_cast<double>(from->bytes));
  }
  met &= verdict("cost per GiB at " + std::string(growthTo) + " over that at " +
                     std::string(growthFrom) + ", tmpfs",
                 growth, growthMost);
  return met;
}

Settings settingsFrom(int argc, char** argv) {
  Settings settings{VARKO_QUICK, VARKO_PROGRAM, VARKO_SYNC_FLOOR, std::string(defaultDiskDdConv)};
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (i + 1 == argc) throw std::invalid_argument("no value after " + std::string(option));
    if (option == "--quick") {
      settings.quick = argv[++i];
    } else if (option == "--varko") {
      settings.varko = argv[++i];
    } else if (option == "--floor") {
      settings.floor = argv[++i];
    } else if (option == "--disk-dd-conv") {
      settings.diskDdConv = argv[++i];
    } else {
      throw std::invalid_argument("unknown option " + std::string(option));
    }
  }
  // The runs start in the bench's folder.
  for (std::filesystem::path* program : {&settings.quick, &settings.varko, &settings.floor}) {
    *program = std::filesystem::absolute(*program);
  }
  return settings;
}

int benchMain(int argc, char** argv) {
  const Settings settings = settingsFrom(argc, argv);
  std::printf(
      "whole runs in fresh processes, in turns with the reference, each less its run on an "
      "empty file;\n"
      "varko: %s (the dialogue) and %s (-k);\n"
      "ratio: per pair, the program's time over the reference's; path: how the program reached "
      "the bytes\n(mapped: it read and wrote under half of them itself); MiB: peak resident "
      "memory\n",
      settings.quick.c_str(), settings.varko.c_str());
  std::vector<std::string> notes;
  const std::vector<Place> places = benchPlaces(notes);
  for (const std::string& note : notes) std::printf("%s\n", note.c_str());
  for (const Place& place : places)
    std::printf("%s: %s\n", place.label.c_str(), place.parent.c_str());
  std::printf("\n");

  printHeader();
  std::vector<Row> rows;
  for (const Place& place : places) PlaceBench(settings, place).measure(rows);
  return judge(rows) ? 0 : 1;
}

}  // namespace
}  // namespace varko::bench

int main(int argc, char** argv) {
  try {
    return varko::bench::benchMain(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "varko_process_bench: %s\n", error.what());
    return 2;
  }
}
