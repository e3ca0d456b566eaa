#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The media files the app keeps in its Documents folder: where a file fetched from a server address goes,
// and the one way such a file is removed.
//
// A server address is outside input: its last path component becomes a local file name only when it is a
// plain name (not empty, not hidden, no "/" or "\", not "." or "..", not one of the app's own files);
// otherwise the file is named by the MD5 of the whole address, with the address's extension when that is
// a plain one. Removal touches only regular files inside Documents (never a folder, a link, or a path that
// leads out of it), and only while Documents is a folder of the home: a Documents that is a link (which
// may lead anywhere) lets nothing be removed.
//
// Thread rules: any thread; reads the current Context's sandbox.
class KWDocumentsFile {
public:
    // The local file name for a server address.
    static std::string localNameForUrl(const std::string& url);
    // The Documents folder of the current app joined with localNameForUrl(url).
    static std::filesystem::path localPathForUrl(const std::string& url);
    // Whether the name is a file the app itself keeps in Documents (the resource store, the feed archive).
    static bool isAppOwnFile(const std::string& name);
    // The current app's Documents, resolved, when it is a folder of the home itself (not a link, nor
    // missing); nullopt otherwise, said on the console.
    static std::optional<std::filesystem::path> ownDocuments();
    // Removes the file when it is a regular file inside the current app's Documents folder (ownDocuments) and
    // not one of the app's own files; true when it was removed.
    static bool removeIfOwned(const std::filesystem::path& path);
    // The size in bytes of the regular file at that path; -1 when there is none.
    static long long byteCount(const std::filesystem::path& path);
};
