#pragma once

#include "platform/core/Json.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class SerialQueue;
}

// The app's local resource store: one SQLite database file, "harborQuill.db" in Documents, with the table
// `SourceTab` (one row per recording, picture or video the user recorded, picked, uploaded or downloaded).
// Rows come back as records of every column but `ID`, each as text (empty when the column holds
// nothing), grouped by day for the screens that show resources under day headings. Records, not
// dictionaries: a listing of thousands of rows would otherwise spend most of its time building maps.
//
// Thread rules: every operation may be called from any thread. Each runs its statement on the store's
// one serial queue, which holds the one connection, and returns when it is done, so operations never
// overlap. Values are always bound as statement parameters. A failed statement is written to the console
// and reported as NO (or an empty listing); when the file cannot be opened every operation does nothing.
// The file is not opened either (said once on the console) when it or one of SQLite's companion files
// beside it ("-journal", "-wal", "-shm") is there but is not a regular file: a FIFO, a folder, a link.
class SQlite3 {
public:
    // One row: the fifteen text columns, named as in the table.
    struct Row {
        std::string userId, type, sourceurl, time, fid, size, Thumimage, audioState, className, classId, keName, keId,
            fileurl, usertype, filename;
        bool operator==(const Row&) const = default;
    };
    // Rows of one day, newest first.
    using Day = std::vector<Row>;

    // The store of the running app, made on first use (Documents/"harborQuill.db").
    static std::shared_ptr<SQlite3> defaultDBManager();

    // The store in the current context's Documents folder.
    SQlite3();
    // A store on any file (tests and tools).
    explicit SQlite3(std::filesystem::path file);
    ~SQlite3();
    SQlite3(const SQlite3&) = delete;
    SQlite3& operator=(const SQlite3&) = delete;

    const std::string& sqliteFilePath() const { return sqliteFilePath_; }

    // Creates `SourceTab` when it does not exist; true only when this call created it.
    bool createTableSourceUrl();

    // Inserts one row; the texts in column order 2 to 16. True on success.
    bool insertTeacherUserID(const std::string& userId, const std::string& type, const std::string& sourceUrl,
                             const std::string& sourceTime, const std::string& fid, const std::string& size,
                             const std::string& thumb, const std::string& state, const std::string& className,
                             const std::string& classId, const std::string& keName, const std::string& keId,
                             const std::string& url, const std::string& userType, const std::string& fileName);

    // With a non-empty `with`: the rows whose audioState is `with`, usertype is `type` and userId is
    // `userId`; with an empty `with`: the rows whose type is `type` and userId is `userId`. Newest first,
    // neighbouring rows of the same day (the first eight characters of `time`) in one day array.
    std::vector<Day> selectAllDataFromSourceTabWithType(const std::string& type, const std::string& with,
                                                        const std::string& userId);

    // Files the rows of a local file (sourceurl, type, usertype): audioState "1" and the server's
    // fid, className, classId, keName, keId and fileurl. True when the statement ran.
    bool updateWitype(const std::string& type, const std::string& fid, const std::string& sourceUrl,
                      const std::string& className, const std::string& classId, const std::string& keName,
                      const std::string& keId, const std::string& fileUrl, const std::string& userType);

    // The updates and the delete by fid refuse an empty fid (false, nothing changed): every row not yet
    // filed has one, so it names no file.
    // On the rows whose fid and usertype match: sets keName and keId.
    bool updateSoureWithFidWithKeyId(const std::string& fid, const std::string& keId, const std::string& keName,
                                     const std::string& userType);
    // On the rows whose fid and usertype match: sets filename.
    bool updateSoureWithFidWithName(const std::string& fid, const std::string& name, const std::string& userType);
    // On the rows whose fid and usertype match: sets sourceurl and Thumimage (after a download).
    bool updateSoureWithFidWithType(const std::string& fid, const std::string& userType, const std::string& sourceUrl,
                                    const std::string& thumbImage);

    // Deletes the rows whose userId and fid match; true when the statement ran (false for an empty fid).
    bool deleteFromSourceTabWithUserID(const std::string& userId, const std::string& fid);
    // Deletes the signed-in user's filed rows (stored "userID" and "userType", audioState "1") whose
    // time begins with `day`. The day is a plain prefix: no character in it is a wildcard.
    void deleteFromSourceTabLikeTime(const std::string& day);

    // The local files (sourceurl, Thumimage) the rows name, of any user, apart by the row's audioState:
    // "1" (filed: the server has the file) or anything else (not yet filed: the only copy of a recording
    // or picture that has not reached the server). nullopt when the store cannot be read (not open,
    // damaged): that is not "nothing to keep". No table yet is no rows.
    struct LocalFiles {
        std::vector<std::string> filed, unfiled;
    };
    std::optional<LocalFiles> localFiles();

    // The year, month and day of a row's time: characters 0-3, 4-5 and 6-7 read as "intValue" reads them,
    // each 0 when the time is too short to hold it or they are not a number.
    struct DayOfTime {
        int year = 0, month = 0, day = 0;
        bool operator==(const DayOfTime&) const = default;
    };
    static DayOfTime dayOfTime(std::string_view time);

    // Groups rows (newest first) into day arrays: neighbours whose year, month and day are equal and
    // non-zero share an array. A time too short or not numeric reads as day 0 and stands alone.
    static std::vector<Day> groupByDay(std::vector<Row> rows);

private:
    struct Connection;
    std::string sqliteFilePath_;
    // Declared before the queue: the queue is drained and joined first, then the connection closes.
    std::unique_ptr<Connection> connection_;
    std::unique_ptr<platform::SerialQueue> queue_;
};
