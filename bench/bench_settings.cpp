// What reading the stored settings costs at launch. The settings hold a login reply whole; one with 8 MiB of
// "<", ">" and "&" in a text (under the reply limit) is saved, and the settings are read back as a launch reads
// them, in rounds ("read_*": the median; "cpu": this thread's CPU). Beside it: the same settings as an
// earlier version left them in XML (libplist moves the rest of a text over each entity it reads: read with
// the texts cut into parts, "xml_read_*"), a file at the size bound (64 MiB, one text) read, and a file of
// 4 GiB - 1 (mostly a hole) refused ("huge_*"); a list of 200,000 numbers (as many as the stored files' node bound lets
// through) read ("list_*"), and a file at the size bound whose list references one object 64 million times refused
// ("shared_*"). Peak memory: this process's peak resident size over each read.
//
// And what a save costs: settings as a login leaves them, their reply holding 4 MiB of Chinese text
// ("text_save_*"), or a list of 9,000 classes ("classes_save_*"), saved with one key changed (the median of
// paired rounds; "cpu": this thread's, the writes' system time included), beside the XML writer (still the
// one of the Documents dictionaries) saving the same settings in the same round ("xml_save_*").
//
// Goals: the 8 MiB settings and the list each read in under a second, wall and CPU; each save at most 0.8 of
// the XML writer's CPU; exit status 1 when missed.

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
#include <string_view>
#include <utility>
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

// The settings a login stores (KWSession), `reply` among them.
Json loggedIn(Json reply) {
    Json values = {{"userID", "1001"}, {"userType", "2"}};
    values["myinfo"] = reply["myinfo"];
    values["myinfo"].erase("sign");
    values["UserDic"] = std::move(reply);
    for (const char* key : {"isAutoNoticeNewMessage", "isAutoOpenVoice", "isAutoVibrate"})
        values[key] = "1";
    for (const char* key : {"isAutoloadPicture", "isAutoloadAudio", "isAutoloadVideo", "newMessageCount"})
        values[key] = "0";
    return values;
}

// A login reply whose teacher's sign holds `bytes` of Chinese text.
Json replyWithChinese(std::size_t bytes) {
    constexpr std::string_view kSentence = "今天的作业是朗读课文第三段，并完成练习册第十二页。";
    std::string text;
    text.reserve(bytes + kSentence.size());
    while (text.size() < bytes)
        text += kSentence;
    return {{"state", "1"},
            {"myinfo", {{"name", "李老师"}, {"gradeclass", "7001"}, {"usertype", "2"}, {"sign", std::move(text)}}},
            {"myclass", Json::array({{{"grade", "7"}, {"classid", "1"}, {"name", "七年级1班"}}})}};
}

// A login reply with `count` classes.
Json replyWithClasses(int count) {
    Json classes = Json::array();
    for (int i = 0; i < count; ++i)
        classes.push_back({{"grade", std::to_string(7 + i % 3)},
                           {"classid", std::to_string(i + 1)},
                           {"name", fmt::format("{}年级{}班",
                                                i % 3 == 0   ? "七"
                                                : i % 3 == 1 ? "八"
                                                             : "九",
                                                i + 1)}});
    return {{"state", "1"},
            {"myinfo", {{"name", "李老师"}, {"gradeclass", "7001,7002"}, {"usertype", "2"}}},
            {"myclass", std::move(classes)}};
}

struct Saves {
    Cost binary, xml;
};

// `values` saved in settings with one key changed, beside the XML writer saving the same values, in paired
// rounds.
Saves measureSaves(const std::filesystem::path& dir, const Json& values, int rounds, bool& ok) {
    const auto file = dir / "harbor-quill.plist";
    const auto xmlFile = dir / "documents.plist";
    std::error_code ec;
    std::filesystem::remove(file, ec);
    platform::Settings settings(file);
    for (const auto& [key, value] : values.items())
        settings.set(key, value);
    ok = ok && settings.synchronize();
    std::vector<double> wall[2], cpu[2];
    for (int i = 0; i < rounds; ++i) {
        const std::string count = std::to_string(i + 1);
        const auto time = [&](int which, const std::function<bool()>& save) {
            const auto start = Clock::now();
            const double cpuStart = bench::cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            ok = save() && ok;
            cpu[which].push_back(bench::cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart);
            wall[which].push_back(std::chrono::duration<double>(Clock::now() - start).count());
        };
        time(0, [&] {
            settings.set("newMessageCount", count);
            return settings.synchronize();
        });
        Json same = values;
        same["newMessageCount"] = count;
        time(1, [&] {
            return platform::PlistFile(xmlFile, platform::StoredPlist::kBounds, platform::PlistFile::Format::Xml)
                .write(same);
        });
    }
    ok = ok && platform::Settings(file).value("UserDic") == values["UserDic"];
    std::filesystem::remove(file, ec);
    std::filesystem::remove(xmlFile, ec);
    return {{bench::median(wall[0]), bench::median(cpu[0]), 0}, {bench::median(wall[1]), bench::median(cpu[1]), 0}};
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

    // A list of 200,000 numbers, near the most values a stored file may hold: libplist finds an item by its
    // index from the first one, so reading a list by index took the square of its length.
    const auto list = dir / "list.plist";
    {
        Json numbers = Json::array();
        for (int i = 0; i < 200'000; ++i)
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
    std::filesystem::remove(huge, ec);

    const Saves textSave = measureSaves(dir, loggedIn(replyWithChinese(std::size_t{4} << 20)), 15, ok);
    const Saves classesSave = measureSaves(dir, loggedIn(replyWithClasses(9'000)), 15, ok);
    std::filesystem::remove_all(dir, ec);

    constexpr double kSaveGoal = 0.8; // of the XML writer's CPU
    const bool met = ok && binary.wall < 1 && binary.cpu < 1 && listRead.wall < 1 && listRead.cpu < 1 &&
                     textSave.binary.cpu <= kSaveGoal * textSave.xml.cpu &&
                     classesSave.binary.cpu <= kSaveGoal * classesSave.xml.cpu;
    fmt::print(
        "settings of 8 MiB of markup: read_ms {:.1f} cpu_ms {:.1f} peak_MiB {:.0f} (goal < 1000 ms wall and CPU)\n",
        binary.wall * 1e3, binary.cpu * 1e3, binary.peakMiB);
    fmt::print("the same in XML: xml_read_ms {:.1f} cpu_ms {:.1f} peak_MiB {:.0f}\n", xml.wall * 1e3, xml.cpu * 1e3,
               xml.peakMiB);
    fmt::print("a file at the size bound: read_ms {:.1f} cpu_ms {:.1f} peak_MiB {:.0f}\n", bound.wall * 1e3,
               bound.cpu * 1e3, bound.peakMiB);
    fmt::print("a list of 200,000 numbers: list_read_ms {:.1f} cpu_ms {:.1f} peak_MiB {:.0f}\n", listRead.wall * 1e3,
               listRead.cpu * 1e3, listRead.peakMiB);
    fmt::print("64 MiB sharing one object: shared_refused_ms {:.1f} cpu_ms {:.1f} peak_MiB {:.0f}\n",
               sharedRead.wall * 1e3, sharedRead.cpu * 1e3, sharedRead.peakMiB);
    fmt::print("4 GiB - 1: huge_refused_ms {:.2f} cpu_ms {:.2f} peak_MiB {:.0f}\n", hugeRead.wall * 1e3,
               hugeRead.cpu * 1e3, hugeRead.peakMiB);
    for (const auto& [name, saves] : {std::pair{"text", textSave}, std::pair{"classes", classesSave}}) {
        fmt::print("{} save: {}_save_ms {:.1f} cpu_ms {:.1f}; xml_save_ms {:.1f} cpu_ms {:.1f}; ratio {:.2f} (goal <= "
                   "{:.1f} CPU)\n",
                   name, name, saves.binary.wall * 1e3, saves.binary.cpu * 1e3, saves.xml.wall * 1e3,
                   saves.xml.cpu * 1e3, saves.binary.cpu / saves.xml.cpu, kSaveGoal);
    }
    fmt::print("{}\n", met ? "met" : "MISSED");
    return met ? 0 : 1;
}
