#pragma once

#include <optional>
#include <string>

// The media the app keeps in its Documents folder, as the settings screens show and clear it.
//
// Size: every entry directly inside Documents (no descent into folders) counts with its size, an entry
// whose size cannot be read with 0: recordings, pictures, videos, downloads, the resource store and the
// feed archive alike. Clearing removes the entries directly inside Documents named with the extension
// "png", "mp3" or "mp4", except a file that a resource not yet filed points to (SourceTab rows whose
// audioState is not "1"): that is the only copy of a recording or picture the server has never had. A row
// points to a file in Documents by its path in this home or by one written under an earlier home (an
// updated or restored app is given a new home; the rows keep the old path): ".../Documents/NAME". A
// recording (".mp3") is the user's own whatever its state and never goes: an MP3 that any row names, filed
// or not, or one named as the recorder names its files (KWRecordingName), which covers a recording whose
// row could not be stored. Every other MP3 is a download (a homework answer, an attachment) and goes. When
// the rows cannot be read (the resource store is damaged or cannot be opened), or Documents is not a folder of
// the home (a link, which may lead out of it), nothing is removed. A row's path is taken only when absolute.
// Removal goes through KWDocumentsFile::removeIfOwned (regular files inside Documents only); a file that
// cannot be removed is skipped. The filed resources' rows stay; the screens that show them cope with a file gone.
//
// Thread rules: main thread (it reads the current app's sandbox and resource store).
class KWCacheCleaner {
public:
    // The size in MiB as the settings row shows it: two decimals, no grouping ("1.75", "0.00").
    static std::string sizeText();
    // The bytes counted for sizeText().
    static double byteCount();
    // Removes what clearing removes; returns how many files went, or nullopt when nothing was removed
    // because the files to keep could not be listed (said on the console).
    static std::optional<int> clear();
};
