// What a launch spends on a stored file that holds more than the app reads: the settings (Library/Preferences)
// and the credential store's items, each read as a launch reads them (the settings made, an item asked for) by
// a program of its own, in rounds ("cpu_ms": the median of the read's CPU; "peak_MB": the program's peak
// resident size, all of it). The files: a login reply of 7,000,000 empty texts as it was once stored (63 MB
// binary, within the size bound), the same as the credential store's items, a legacy XML file of 64 MiB of
// "<true/>", and, read whole, a file of as many empty texts as the bounds let through and one of a text to the
// size bound.
//
// Goal: each read in under a second of CPU and 200 MB; exit status 1 when missed.

#include "bench/BenchProcess.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/PlistFile.h"
#include "platform/core/Settings.h"
#include "platform/core/StoredPlist.h"
#include "tests/support/BadReplies.h"

#include <fmt/core.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Cost {
    double cpu = 0, peakMB = 0;
    bool ok = true; // every round read what it should
};

// `what` ("settings" or "items") read from `file` by a program of its own, `rounds` times.
Cost measure(const char* self, const char* what, const std::filesystem::path& file, bool expectRead) {
    constexpr int kRounds = 3;
    const auto output = file.parent_path() / "cost.txt";
    std::vector<double> cpu;
    Cost cost;
    for (int i = 0; i < kRounds; ++i) {
        const auto run = bench::runProgram({self, "--read", what, file.string()}, output.string());
        double seconds = 0, peakKb = 0;
        int read = 0;
        std::ifstream(output) >> seconds >> peakKb >> read;
        cost.ok = cost.ok && run.ok && read == (expectRead ? 1 : 0);
        cpu.push_back(seconds);
        cost.peakMB = std::max(cost.peakMB, peakKb * 1024 / 1e6);
    }
    cost.cpu = bench::median(cpu);
    return cost;
}

// The read itself, in the program measure() starts: "CPU_SECONDS PEAK_KB READ" to the standard output, READ
// 1 when the settings' "padding" holds something, or the item was there.
int readAsALaunch(const std::string& what, const std::filesystem::path& file) {
    const double start = bench::cpuSeconds();
    bool read = false;
    if (what == "settings") {
        platform::Settings settings(file);
        read = !settings.value("padding").empty();
    } else {
        read = platform::CredentialStore(file.parent_path()).get("passWord").has_value();
    }
    fmt::print("{:.6f} {} {}\n", bench::cpuSeconds() - start, bench::statusKb("VmHWM"), read ? 1 : 0);
    return 0;
}

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--read")
        return readAsALaunch(argv[2], argv[3]);
    const auto dir = bench::makeTempFolder("bench_stored_launch");
    if (dir.empty())
        return 1;
    struct Row {
        std::string name;
        Cost cost;
    };
    std::vector<Row> rows;
    const auto settingsFile = dir / "Library/Preferences/harbor-quill.plist";
    const auto itemsFile = dir / "Library/Keychain/items.plist";
    const char* self = "/proc/self/exe";

    writeFile(settingsFile, binaryPlistOfEmptyTexts("padding", 7'000'000));
    rows.push_back({"settings of 7,000,000 empty texts (63 MB)", measure(self, "settings", settingsFile, false)});
    std::filesystem::create_directories(itemsFile.parent_path());
    std::filesystem::rename(settingsFile, itemsFile);
    rows.push_back({"the same as the credential items", measure(self, "items", itemsFile, false)});

    {
        const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                                 "<key>padding</key>\n<array>\n";
        const std::string tail = "</array>\n</dict>\n</plist>\n";
        const std::size_t trues = ((std::size_t{64} << 20) - head.size() - tail.size()) / 7;
        writeFile(settingsFile, head + repeated("<true/>", int(trues)) + tail);
    }
    rows.push_back({"legacy XML of 64 MiB of <true/>", measure(self, "settings", settingsFile, false)});

    // As many nodes as the bounds let through: the top dictionary, its key, the array and the texts.
    const std::uint64_t texts = platform::StoredPlist::kBounds.nodes - 3;
    writeFile(settingsFile, binaryPlistOfEmptyTexts("padding", texts));
    rows.push_back(
        {fmt::format("settings of {} empty texts, read", texts), measure(self, "settings", settingsFile, true)});

    // One text that takes the file to the size bound.
    {
        const std::size_t probe = 100'000;
        const std::uint64_t probed = platform::PlistFile::toBinary({{"padding", std::string(probe, 'a')}}).size();
        writeFile(settingsFile,
                  platform::PlistFile::toBinary(
                      {{"padding", std::string(probe + (platform::StoredPlist::kBounds.bytes - probed), 'a')}}));
    }
    rows.push_back({"settings of one text to the size bound, read", measure(self, "settings", settingsFile, true)});

    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    bool met = true;
    for (const auto& row : rows) {
        fmt::print("{}: cpu_ms {:.1f} peak_MB {:.0f}{}\n", row.name, row.cost.cpu * 1e3, row.cost.peakMB,
                   row.cost.ok ? "" : " (READ WRONG)");
        met = met && row.cost.ok && row.cost.cpu < 1 && row.cost.peakMB < 200;
    }
    fmt::print("goal: each under 1000 ms of CPU and 200 MB: {}\n", met ? "met" : "MISSED");
    return met ? 0 : 1;
}
