#pragma once

#include "platform/core/Json.h"
#include "platform/core/PlistBounds.h"
#include "platform/core/PlistExtent.h"

#include <filesystem>
#include <string>

namespace platform {

// A dictionary the app keeps as a binary property-list file (the stored settings, the credential store's
// items; one still in XML is read as well),
// with the one rule for such a file that cannot be read (damaged, not a dictionary, nested past the JSON
// reader's depth, a folder in its place): it reads as empty and is said once on the console, and it is
// never written over nor removed: the next write first moves it aside, to "<file>.unreadable", or
// "<file>.unreadable-2", "-3", ... when that name is taken, so an earlier one is never replaced either.
//
// Thread rules: not thread-safe; the owner serialises its calls.
class StoredPlist {
public:
    // What such a file may hold to be read. It holds a few hundred values at most; these bounds keep a launch
    // quick whatever is found in the file (well under a second and 200 MB to read or refuse it). The depth
    // counts the dictionary around the values: a value may nest as deep as the JSON reader takes. The nodes
    // hold every key with its value beside the containers: libplist spends about as much on an empty text as
    // on a key. The largest value stored is a login reply, of at most 32 MiB (the reply limit): its texts take
    // no more than twice their bytes as UTF-16, so 64 MiB hold it beside the few other values; a larger file
    // is none the app wrote, nor is one whose tree holds more nodes than the app's writer puts in its bytes
    // (it shares nothing).
    static constexpr PlistBounds kBounds{.depth = json::kMaxDepth + 1,
                                         .containers = 10'000,
                                         .keys = 100'000,
                                         .keysPerDictionary = 10'000,
                                         .nodes = 250'000,
                                         .bytes = std::uint64_t{64} << 20,
                                         .bytesPerNode = 9};

    // `owner` begins the console line ("Settings", "CredentialStore").
    StoredPlist(std::filesystem::path file, std::string owner);

    const std::filesystem::path& file() const { return file_; }
    // The stored dictionary; empty when the file is missing or cannot be read.
    Json read();
    // Whether the last read() found a file there that it could not read.
    bool foundUnreadable() const { return unreadable_; }
    // Whether the last read() read a file an earlier version wrote in XML (write() writes it binary).
    bool foundXml() const { return xml_; }
    // `values` in place of the file (atomically, see PlistFile); false when it could not be written, when
    // it holds more than kBounds (it would not be read back: said on the console), or an unreadable file
    // could not be moved aside (it is then left as it was).
    //
    // A write cut short (the process killed in it, a file-size limit) leaves its temporary file behind, as
    // large as the file was to be: each write first removes those of earlier ones (see removeLeftovers()).
    bool write(const Json& values);
    // The same with what `values` hold told by the caller (PlistExtent::of(values), or the dictionaryOf() of
    // its members' extents), which then need not be walked again.
    bool write(const Json& values, const PlistExtent& extent);
    // Removes the file; one that could not be read is moved aside instead. false when neither could be done.
    bool remove();

    // The first free name an unreadable `file` is moved aside to.
    static std::filesystem::path asideName(const std::filesystem::path& file, int attempt);

private:
    // Removes the regular files beside the file named as a write's temporary file: a link or a folder of such
    // a name is left alone, never followed.
    void removeLeftovers() const;
    // The name moveAside() would take now.
    std::filesystem::path freeAsideName() const;
    bool moveAside();

    std::filesystem::path file_;
    std::string owner_;
    bool unreadable_ = false;
    bool xml_ = false;
    bool said_ = false;
};

} // namespace platform
