// What reading the stored settings costs at launch. The settings hold a login reply whole; one with 8 MiB of
// "<", ">" and "&" in a text (under the reply limit) is saved, and the settings are read back as a launch reads
// them, in rounds ("read_*": the median; "cpu": this thread's CPU). Beside it: the same settings as an
// earlier version left them in XML (libplist moves the rest of a text over each entity it reads: read with
// the texts cut into parts, "xml_read_*"), a file at the size bound (64 MiB, one text) read, and a file of
// 4 GiB - 1 (mostly a hole) refused ("huge_*"); a list of 1,000,000 numbers read ("list_*"), and a file at the
// size bound whose list references one object 64 million times refused ("shared_*"). Peak memory: this
// process's peak resident size over each read.
//
// Goals: the 8 MiB settings and the list each read in under a second, wall and CPU; exit status 1 when missed.

#include "bench/BenchProcess.h"
#include "platform/core/PlistFile.h"
#include "platform/core/Settings.h"
#include "platform/core/StoredPlist.h"

#include <fmt/core.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using platform::Json;
using Clock = std::chrono::steady_clock;

struct Cost {
    double wall = 0, cpu = 0, peakMiB = 0;
};

// The median of `rounds` runs of `read`.
Cost measure(int rounds, const std::function<void()>& read) {
    std::vector<double> wall, cpu;
    double peak = 0;
    for (int i = 0; i < rounds; ++i) {
        bench::resetPeak();
        const auto start = Clock::now();
        const double cpuStart = bench::cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        read();
        cpu.push_back(bench::cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart);
        wall.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        peak = std::max(peak, double(bench::statusKb("VmHWM")) / 1024);
    }
    return {bench::median(wall), bench::median(cpu), peak};
}

// A login reply as the server sends it, with `bytes` of "<", ">" and "&" in one of its texts.
Json replyWithMarkup(std::size_t bytes) {
    std::string text;
    text.reserve(bytes);
    while (text.size() < bytes)
        text += "<>&";
    text.resize(bytes);
    return {{"state", "1"}, {"myinfo", {{"name", "李老师"}, {"sign", std::move(text)}}}};
}

} // namespace

int main() {
    const auto dir = bench::makeTempFolder("bench_settings");
    if (dir.empty())
        return 1;
    const auto file = dir / "harbor-quill.plist";
    const Json reply = replyWithMarkup(std::size_t{8} << 20);
    {
        platform::Settings settings(file);
        settings.set("userID", "1001");
        settings.set("UserDic", reply);
        if (!settings.synchronize())
            return 1;
    }
    bool ok = true;
    const Cost binary = measure(5, [&] {
        platform::Settings settings(file);
        ok = ok && settings.value("UserDic") == reply;
    });

    const auto xmlFile = dir / "legacy.plist";
    std::ofstream(xmlFile, std::ios::binary) << platform::PlistFile::toXml({{"userID", "1001"}, {"UserDic", reply}});
    const Cost xml = measure(5, [&] {
        const auto read = platform::PlistFile(xmlFile, platform::StoredPlist::kBounds).read();
        ok = ok && read && (*read)["UserDic"] == reply;
    });

    const auto atBound = dir / "bound.plist";
    {
        // One text that takes the file to the size bound.
        Json values = {{"t", ""}};
        const std::uint64_t base = platform::PlistFile::toBinary({{"t", std::string(1 << 20, 'a')}}).size() - (1 << 20);
        values["t"] = std::string(platform::StoredPlist::kBounds.bytes - base, 'a');
        platform::PlistFile(atBound, platform::StoredPlist::kBounds, platform::PlistFile::Format::Binary).write(values);
    }
    const Cost bound =
        measure(3, [&] { ok = ok && platform::PlistFile(atBound, platform::StoredPlist::kBounds).read(); });

    // A list of 1,000,000 numbers, as a login reply could hold: libplist finds an item by its index from the
    // first one, so reading a list by index took the square of its length.
    const auto list = dir / "list.plist";
    {
        Json numbers = Json::array();
        for (int i = 0; i < 1'000'000; ++i)
            numbers.push_back(i);
        platform::PlistFile(list, platform::StoredPlist::kBounds, platform::PlistFile::Format::Binary)
            .write({{"list", numbers}});
    }
    const Cost listRead =
        measure(3, [&] { ok = ok && platform::PlistFile(list, platform::StoredPlist::kBounds).read(); });

    // A file at the size bound whose one "true" a list references a byte at a time: 64 million nodes once built.
    const auto shared = dir / "shared.plist";
    {
        const std::uint32_t n = std::uint32_t(platform::StoredPlist::kBounds.bytes) - 100;
        std::string bytes = "bplist00";
        bytes += std::string("\xD1\x02\x03\x09\x51t\xAF\x12", 9);
        for (int k = 3; k >= 0; --k)
            bytes += char(n >> (8 * k));
        bytes += std::string(n, '\x01');
        const std::uint32_t table = std::uint32_t(bytes.size());
        for (const std::uint32_t offset : {8u, 11u, 12u, 14u})
            for (int k = 3; k >= 0; --k)
                bytes += char(offset >> (8 * k));
        bytes += std::string("\0\0\0\0\0\0\x04\x01", 8);
        for (const std::uint64_t word : {std::uint64_t{4}, std::uint64_t{0}, std::uint64_t{table}})
            for (int k = 7; k >= 0; --k)
                bytes += char(word >> (8 * k));
        std::ofstream(shared, std::ios::binary) << bytes;
    }
    const Cost sharedRead =
        measure(3, [&] { ok = ok && !platform::PlistFile(shared, platform::StoredPlist::kBounds).read(); });

    const auto huge = dir / "huge.plist";
    std::ofstream(huge, std::ios::binary) << "bplist00";
    std::filesystem::resize_file(huge, (std::uint64_t{4} << 30) - 1);
    const Cost hugeRead =
        measure(3, [&] { ok = ok && !platform::PlistFile(huge, platform::StoredPlist::kBounds).read(); });
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);

    const bool met = ok && binary.wall < 1 && binary.cpu < 1 && listRead.wall < 1 && listRead.cpu < 1;
    fmt::print(
        "settings of 8 MiB of markup: read_ms {:.1f} cpu_ms {:.1f} peak_MiB {:.0f} (goal < 1000 ms wall and CPU)\n",
        binary.wall * 1e3, binary.cpu * 1e3, binary.peakMiB);
    fmt::print("the same in XML: xml_read_ms {:.1f} cpu_ms {:.1f} peak_MiB {:.0f}\n", xml.wall * 1e3, xml.cpu * 1e3,
               xml.peakMiB);
    fmt::print("a file at the size bound: read_ms {:.1f} cpu_ms {:.1f} peak_MiB {:.0f}\n", bound.wall * 1e3,
               bound.cpu * 1e3, bound.peakMiB);
    fmt::print("a list of 1,000,000 numbers: list_read_ms {:.1f} cpu_ms {:.1f} peak_MiB {:.0f}\n", listRead.wall * 1e3,
               listRead.cpu * 1e3, listRead.peakMiB);
    fmt::print("64 MiB sharing one object: shared_refused_ms {:.1f} cpu_ms {:.1f} peak_MiB {:.0f}\n",
               sharedRead.wall * 1e3, sharedRead.cpu * 1e3, sharedRead.peakMiB);
    fmt::print("4 GiB - 1: huge_refused_ms {:.2f} cpu_ms {:.2f} peak_MiB {:.0f}\n", hugeRead.wall * 1e3,
               hugeRead.cpu * 1e3, hugeRead.peakMiB);
    fmt::print("{}\n", met ? "met" : "MISSED");
    return met ? 0 : 1;
}
