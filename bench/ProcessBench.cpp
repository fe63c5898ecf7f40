// What a user gets: the program's own code path (varko_quick, the program's wiring with a clock
// that does not wait) in a fresh process per run, fed the dialogue on its standard input,
// against dd over the same page-cached file, in turns. Both are measured less the cost of the
// same command on an empty file, so that only the pass over the file is compared. Exits with 1
// when a target is missed.
//
//   varko_process_bench [--quick PATH] [--disk-dd-conv CONV]
//
// --disk-dd-conv gives dd's conv= flags on the temporary folder's file system (on a tmpfs it
// is always notrunc): with notrunc,fdatasync dd writes the file out before it ends, the
// fair comparison for a program that syncs a disk file before closing it.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

// Room left beside the file, on its file system and in memory (the file stays in the page
// cache, or is memory itself on a tmpfs).
constexpr std::uint64_t roomToSpare = std::uint64_t{1} << 30;

// Targets, judged on the tmpfs.
struct RatioTarget {
  std::int64_t size;
  double most;
};
constexpr RatioTarget ratioTargets[] = {{gibibyte, 1.10}, {4 * gibibyte, 1.10}};
constexpr std::int64_t peakTargetSize = 4 * gibibyte;
constexpr double peakMostMebibytes = 64.0;
// The cost per gibibyte at the largest size over that at 1 GiB: it must not grow.
constexpr std::int64_t growthFrom = gibibyte;
constexpr std::int64_t growthTo = 4 * gibibyte;
constexpr double growthMost = 1.10;

constexpr std::string_view password = "benchmark";

struct Settings {
  std::filesystem::path quick;
  std::string diskDdConv;
};

// One size on one file system.
struct Measured {
  std::int64_t size = 0;
  int pairs = 0;
  Spread ratio;          // per pair: the transform's time over dd's
  double transform = 0;  // median seconds, less the empty-file run
  double dd = 0;         // likewise
  double peak = 0;       // the program's largest resident set, MiB
  double ddPeak = 0;
};

std::string dialogueFor(const char* fileName) {
  return std::string(fileName) + "\rEP" + std::string(password) + "\r";
}

std::vector<std::string> ddOver(const char* fileName, std::string_view conv) {
  return {"dd",    std::string("if=") + fileName, std::string("of=") + fileName,
          "bs=1M", "conv=" + std::string(conv),   "status=none"};
}

std::string sizeText(std::int64_t size) {
  return size >= gibibyte ? std::to_string(size / gibibyte) + " GiB"
                          : std::to_string(size / mebibyte) + " MiB";
}

class SizeBench {
 public:
  SizeBench(const Settings& settings, const std::filesystem::path& folder, std::string_view conv)
      : quick_{settings.quick.string()},
        dataDialogue_(dialogueFor(dataFileName)),
        emptyDialogue_(dialogueFor(emptyFileName)),
        dd_(ddOver(dataFileName, conv)),
        ddEmpty_(ddOver(emptyFileName, conv)),
        folder_(folder) {}

  Measured measure(std::int64_t size, int pairs) {
    const BenchFiles files(folder_, size);
    warmUp(files);

    std::vector<double> quick, quickEmpty, dd, ddEmpty;
    Measured measured;
    measured.size = size;
    measured.pairs = pairs;
    for (int pair = 0; pair < pairs; ++pair) {
      quickEmpty.push_back(run(quick_, emptyDialogue_).seconds);
      const ProcessCost transform = run(quick_, dataDialogue_);
      files.settle();
      ddEmpty.push_back(run(ddEmpty_, "").seconds);
      const ProcessCost copy = run(dd_, "");
      files.settle();
      quick.push_back(transform.seconds);
      dd.push_back(copy.seconds);
      measured.peak = std::max(measured.peak, transform.peakMebibytes);
      measured.ddPeak = std::max(measured.ddPeak, copy.peakMebibytes);
    }

    const double quickBase = spreadOf(quickEmpty).median;
    const double ddBase = spreadOf(ddEmpty).median;
    std::vector<double> ratios, transformNet, ddNet;
    for (int pair = 0; pair < pairs; ++pair) {
      transformNet.push_back(quick[pair] - quickBase);
      ddNet.push_back(dd[pair] - ddBase);
      ratios.push_back(transformNet.back() / ddNet.back());
    }
    measured.ratio = spreadOf(ratios);
    measured.transform = spreadOf(transformNet).median;
    measured.dd = spreadOf(ddNet).median;
    return measured;
  }

 private:
  ProcessCost run(const std::vector<std::string>& command, std::string_view input) {
    return runProcess(command, folder_, input);
  }

  // One pair that is not counted; it also shows that the program did transform the file.
  void warmUp(const BenchFiles& files) {
    const BenchFiles::Head before = files.head();
    run(quick_, dataDialogue_);
    files.settle();
    if (files.head() == before) throw std::runtime_error("varko_quick left the file unchanged");
    run(dd_, "");
    files.settle();
    run(quick_, emptyDialogue_);
    run(ddEmpty_, "");
  }

  std::vector<std::string> quick_;
  std::string dataDialogue_;
  std::string emptyDialogue_;
  std::vector<std::string> dd_;
  std::vector<std::string> ddEmpty_;
  std::filesystem::path folder_;
};

// Why a file of `size` bytes does not fit, if it does not.
std::optional<std::string> noRoomFor(std::int64_t size, const std::filesystem::path& folder) {
  const auto needed = static_cast<std::uint64_t>(size) + roomToSpare;
  const std::uint64_t free = std::filesystem::space(folder).available;
  if (free < needed) {
    return std::to_string(free / mebibyte) + " MiB free on the file system";
  }
  const std::uint64_t memory = availableMemory();
  if (memory < needed) return std::to_string(memory / mebibyte) + " MiB of memory available";
  return std::nullopt;
}

void printRow(const Measured& m) {
  const double gibibytes = static_cast<double>(m.size) / gibibyte;
  std::printf(
      "  %-7s %5d  %7.3f s %7.3f s   %5.2f [%4.2f-%4.2f]   %7.3f s  %7.3f s  %6.1f  %6.1f\n",
      sizeText(m.size).c_str(), m.pairs, m.transform, m.dd, m.ratio.median, m.ratio.min,
      m.ratio.max, m.transform / gibibytes, m.dd / gibibytes, m.peak, m.ddPeak);
}

std::vector<Measured> measurePlace(const Settings& settings, const Place& place) {
  const ScratchFolder folder(place.parent, place.mountTmpfs);
  const std::string_view conv = place.tmpfs ? tmpfsDdConv : std::string_view(settings.diskDdConv);
  std::printf("\n%s: %s (%s), dd bs=1M conv=%s\n", place.label.c_str(), folder.path().c_str(),
              fileSystemName(folder.path()).c_str(), std::string(conv).c_str());
  std::printf("  %-7s %5s  %9s %9s   %-17s   %9s  %9s  %6s  %6s\n", "size", "pairs", "varko", "dd",
              "ratio med [min-max]", "varko/GiB", "dd/GiB", "MiB", "dd MiB");
  std::fflush(stdout);

  SizeBench bench(settings, folder.path(), conv);
  std::vector<Measured> results;
  for (const SizeRounds& rounds : sizeRounds) {
    if (const auto reason = noRoomFor(rounds.size, folder.path())) {
      std::printf("  %-7s skipped: %s, %s needed\n", sizeText(rounds.size).c_str(), reason->c_str(),
                  sizeText(rounds.size + static_cast<std::int64_t>(roomToSpare)).c_str());
      continue;
    }
    results.push_back(
        bench.measure(rounds.size, place.tmpfs ? rounds.tmpfsPairs : rounds.diskPairs));
    printRow(results.back());
    std::fflush(stdout);
  }
  return results;
}

const Measured* findSize(const std::vector<Measured>& results, std::int64_t size) {
  for (const Measured& m : results) {
    if (m.size == size) return &m;
  }
  return nullptr;
}

// Prints one target's verdict; false when it is missed.
bool verdict(const std::string& what, const std::optional<double> value, double most) {
  if (!value) {
    std::printf("  %-48s not judged: not measured\n", what.c_str());
    return true;
  }
  const bool met = *value <= most;
  std::printf("  %-48s %6.3f (at most %.2f) %s\n", what.c_str(), *value, most,
              met ? "met" : "MISSED");
  return met;
}

bool judge(const std::vector<Measured>& tmpfs) {
  std::printf("\ntargets, on the tmpfs:\n");
  bool met = true;
  for (const RatioTarget& target : ratioTargets) {
    const Measured* m = findSize(tmpfs, target.size);
    met &= verdict("median time over dd's at " + sizeText(target.size),
                   m ? std::optional(m->ratio.median) : std::nullopt, target.most);
  }
  const Measured* peak = findSize(tmpfs, peakTargetSize);
  met &= verdict("peak memory at " + sizeText(peakTargetSize) + ", MiB",
                 peak ? std::optional(peak->peak) : std::nullopt, peakMostMebibytes);
  const Measured* from = findSize(tmpfs, growthFrom);
  const Measured* to = findSize(tmpfs, growthTo);
  std::optional<double> growth;
  if (from && to) {
    growth = (to->transform / static_cast<double>(to->size)) /
             (from->transform / static_cast<double>(from->size));
  }
  met &= verdict("cost per GiB at " + sizeText(growthTo) + " over that at " + sizeText(growthFrom),
                 growth, growthMost);
  return met;
}

Settings settingsFrom(int argc, char** argv) {
  Settings settings{VARKO_QUICK, std::string(defaultDiskDdConv)};
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (i + 1 == argc) throw std::invalid_argument("no value after " + std::string(option));
    if (option == "--quick") {
      settings.quick = argv[++i];
    } else if (option == "--disk-dd-conv") {
      settings.diskDdConv = argv[++i];
    } else {
      throw std::invalid_argument("unknown option " + std::string(option));
    }
  }
  // The runs start in the bench's folder.
  settings.quick = std::filesystem::absolute(settings.quick);
  return settings;
}

int benchMain(int argc, char** argv) {
  const Settings settings = settingsFrom(argc, argv);
  std::printf(
      "whole runs of %s against dd, each less its run on an empty file;\n"
      "ratio: per pair, the program's time over dd's; MiB: peak resident memory\n",
      settings.quick.c_str());
  std::vector<std::string> notes;
  const std::vector<Place> places = benchPlaces(notes);
  for (const std::string& note : notes) std::printf("%s\n", note.c_str());

  std::vector<Measured> tmpfs;
  for (const Place& place : places) {
    std::vector<Measured> results = measurePlace(settings, place);
    if (place.tmpfs) tmpfs = std::move(results);
  }
  return judge(tmpfs) ? 0 : 1;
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
