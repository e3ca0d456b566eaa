#pragma once

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hq-core-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Removes the paths given (files, or folders with everything in them) when it goes: what a test makes beside
// its temporary home or folder, where nothing else would remove it.
class RemovedAtEnd {
public:
    explicit RemovedAtEnd(std::vector<std::filesystem::path> paths) : paths_(std::move(paths)) {}
    ~RemovedAtEnd() {
        std::error_code ec;
        for (const auto& path : paths_)
            std::filesystem::remove_all(path, ec);
    }
    RemovedAtEnd(const RemovedAtEnd&) = delete;
    RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;

private:
    std::vector<std::filesystem::path> paths_;
};

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A link planted at `at` (in place of what is there) to `target`: a symbolic link, or a hard link, which is
// the target itself under a second name.
enum class PlantedLink { Symbolic, Hard };

inline void plantLink(PlantedLink kind, const std::filesystem::path& target, const std::filesystem::path& at) {
    std::filesystem::remove(at);
    if (kind == PlantedLink::Hard)
        std::filesystem::create_hard_link(target, at);
    else
        std::filesystem::create_symlink(target, at);
}

// Sets an environment variable for the life of this object, then puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            hadOld_ = true;
            old_ = old;
        }
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (hadOld_)
            ::setenv(name_.c_str(), old_.c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    bool hadOld_ = false;
    std::string old_;
};

// Runs a test in a chosen time zone (TZ), restoring the previous one after.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) : env_(std::make_unique<ScopedEnv>("TZ", zone)) { ::tzset(); }
    ~ScopedTimeZone() {
        env_.reset();
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::unique_ptr<ScopedEnv> env_;
};
