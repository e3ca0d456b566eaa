#include "services/SQlite3.h"

#include "platform/core/Context.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"
#include "services/KWSettingsKeys.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>

#include <sys/stat.h>

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS SourceTab(ID INTEGER PRIMARY KEY AUTOINCREMENT,userId text,type text,sourceurl "
    "text,time text,fid text,size text,Thumimage text,audioState text,className text ,classId text,keName "
    "text,keId text,fileurl text,usertype text,filename text)";

// Every column a row carries, in table order after ID, with its member.
struct Column {
    const char* name;
    std::string SQlite3::Row::*member;
};
using R = SQlite3::Row;
constexpr std::array<Column, 15> kColumns = {{{"userId", &R::userId},
                                              {"type", &R::type},
                                              {"sourceurl", &R::sourceurl},
                                              {"time", &R::time},
                                              {"fid", &R::fid},
                                              {"size", &R::size},
                                              {"Thumimage", &R::Thumimage},
                                              {"audioState", &R::audioState},
                                              {"className", &R::className},
                                              {"classId", &R::classId},
                                              {"keName", &R::keName},
                                              {"keId", &R::keId},
                                              {"fileurl", &R::fileurl},
                                              {"usertype", &R::usertype},
                                              {"filename", &R::filename}}};
constexpr int kTimeColumn = 3;
static_assert(std::string_view(kColumns[kTimeColumn].name) == "time");

std::string columnList() {
    std::string list;
    for (const Column& c : kColumns) {
        if (!list.empty())
            list += ',';
        list += c.name;
    }
    return list;
}

// Characters [from, from + count) of a time text read as "intValue" reads them (an optional sign, then
// the leading digits); 0 when the text is too short or they are not a number.
int datePart(std::string_view time, std::size_t from, std::size_t count) {
    if (time.size() < from + count)
        return 0;
    std::size_t i = from;
    const std::size_t end = from + count;
    bool negative = false;
    if (time[i] == '+' || time[i] == '-')
        negative = time[i++] == '-';
    int value = 0;
    for (; i < end && time[i] >= '0' && time[i] <= '9'; ++i)
        value = value * 10 + (time[i] - '0');
    return negative ? -value : value;
}

// The day array a row of that day goes in, rows coming newest first: the last array when the row's day is
// the one before it, else a new one. A day with a zero part stands alone.
SQlite3::Day& dayArrayFor(std::vector<SQlite3::Day>& days, SQlite3::DayOfTime& previous,
                          const SQlite3::DayOfTime& current) {
    if (previous.year == 0 || previous.month == 0 || previous.day == 0 || !(previous == current)) {
        previous = current;
        days.emplace_back();
    }
    return days.back();
}

// SQLite's page cache by default takes twenty pages in one allocation when a connection first reads, and
// writes through all of them to link them up: some twenty pages of memory every start of the app touched
// for a store that reads a page or two then. Pages are allocated as they are needed instead. Process-wide,
// so set once before SQLite is first used; refused (and harmless) if something else used it first.
void configureSqliteOnce() {
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0); });
}

// The first of the database and its companion files that is there but is not a regular file (a FIFO, a
// socket, a folder, a device, a link). SQLite would wait for ever on a FIFO in its hot-journal check, or go
// through a link to a file elsewhere. lstat neither opens nor follows anything, so this never blocks.
std::optional<std::string> irregularFile(const std::string& database) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        std::string name = database + suffix;
        struct stat info {};
        if (::lstat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
            return name;
    }
    return std::nullopt;
}

} // namespace

struct SQlite3::Connection {
    std::unique_ptr<SQLite::Database> db;
};

std::shared_ptr<SQlite3> SQlite3::defaultDBManager() {
    return platform::Context::current().shared<SQlite3>();
}

SQlite3::SQlite3() : SQlite3(platform::Context::current().sandbox().documents() / "harborQuill.db") {}

SQlite3::SQlite3(std::filesystem::path file)
    : sqliteFilePath_(file.string()), connection_(std::make_unique<Connection>()),
      queue_(std::make_unique<platform::SerialQueue>("harborQuill.db")) {
    configureSqliteOnce();
    queue_->sync([this] {
        // Not opened at all: the store then reads as unreadable, as a damaged one does.
        if (auto odd = irregularFile(sqliteFilePath_)) {
            platform::log("SQlite3: {} is not a regular file: the store is not opened", *odd);
            return;
        }
        try {
            // One connection, used only on this queue: SQLite's own per-call locking is not needed.
            connection_->db = std::make_unique<SQLite::Database>(
                sqliteFilePath_, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX);
        } catch (const std::exception& e) {
            platform::log("SQlite3: cannot open {}: {}", sqliteFilePath_, e.what());
        }
    });
}

SQlite3::~SQlite3() {
    // Joins the queue; the connection closes after it.
    queue_.reset();
}

namespace {

// Runs one statement with its parameters bound in order; false (and a console line) when it fails.
bool execute(SQLite::Database* db, const char* sql,
             std::initializer_list<std::reference_wrapper<const std::string>> params) {
    if (!db)
        return false;
    try {
        SQLite::Statement statement(*db, sql);
        int index = 1;
        for (const std::string& p : params)
            statement.bind(index++, p);
        statement.exec();
        return true;
    } catch (const std::exception& e) {
        platform::log("SQlite3: statement failed: {}", e.what());
        return false;
    }
}

// Rows not yet filed all have an empty fid: an update or delete by an empty fid would reach every one of
// them, so it is refused before it runs.
bool refusesEmptyFid(const std::string& fid, const char* operation) {
    if (!fid.empty())
        return false;
    platform::log("SQlite3: {} by an empty fid refused", operation);
    return true;
}

} // namespace

bool SQlite3::createTableSourceUrl() {
    bool created = false;
    queue_->sync([&] {
        SQLite::Database* db = connection_->db.get();
        if (!db)
            return;
        try {
            // Looked up in the schema, not by a query: the start of the app then compiles no statement.
            if (sqlite3_table_column_metadata(db->getHandle(), "main", "SourceTab", nullptr, nullptr, nullptr, nullptr,
                                              nullptr, nullptr) == SQLITE_OK)
                return;
            db->exec(kCreateTable);
            created = true;
            platform::log("SQlite3: table SourceTab created");
        } catch (const std::exception& e) {
            platform::log("SQlite3: creating SourceTab failed: {}", e.what());
        }
    });
    return created;
}

bool SQlite3::insertTeacherUserID(const std::string& userId, const std::string& type, const std::string& sourceUrl,
                                  const std::string& sourceTime, const std::string& fid, const std::string& size,
                                  const std::string& thumb, const std::string& state, const std::string& className,
                                  const std::string& classId, const std::string& keName, const std::string& keId,
                                  const std::string& url, const std::string& userType, const std::string& fileName) {
    static const std::string sql = "INSERT INTO SourceTab(" + columnList() + ") VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    bool ok = false;
    queue_->sync([&] {
        ok = execute(connection_->db.get(), sql.c_str(),
                     {userId, type, sourceUrl, sourceTime, fid, size, thumb, state, className, classId, keName, keId,
                      url, userType, fileName});
    });
    return ok;
}

std::vector<SQlite3::Day> SQlite3::selectAllDataFromSourceTabWithType(const std::string& type, const std::string& with,
                                                                      const std::string& userId) {
    static const std::string byState = "SELECT " + columnList() +
                                       " FROM SourceTab WHERE audioState=? AND usertype=? AND userId=? ORDER BY "
                                       "ID DESC";
    static const std::string byType =
        "SELECT " + columnList() + " FROM SourceTab WHERE type=? AND userId=? ORDER BY ID DESC";
    std::vector<Day> days;
    queue_->sync([&] {
        SQLite::Database* db = connection_->db.get();
        if (!db)
            return;
        // SQLite's own calls: the wrapper's column objects cost more than the row's texts themselves.
        const std::string& sql = with.empty() ? byType : byState;
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db->getHandle(), sql.c_str(), static_cast<int>(sql.size()), &query, nullptr) !=
            SQLITE_OK) {
            platform::log("SQlite3: listing failed: {}", sqlite3_errmsg(db->getHandle()));
            sqlite3_finalize(query);
            return;
        }
        int index = 1;
        for (const std::string* value : {&with, &type, &userId})
            if (value != &with || !with.empty())
                sqlite3_bind_text(query, index++, value->data(), static_cast<int>(value->size()), SQLITE_STATIC);
        // The text before its length: a NULL column reads as "".
        const auto text = [query](int column) {
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(query, column));
            return bytes ? std::string_view(bytes, static_cast<std::size_t>(sqlite3_column_bytes(query, column)))
                         : std::string_view();
        };
        // Each row is made in its day's array as it is read: grouping afterwards would move every row again.
        DayOfTime previous;
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(query)) == SQLITE_ROW) {
            Row& row = dayArrayFor(days, previous, dayOfTime(text(kTimeColumn))).emplace_back();
            for (std::size_t c = 0; c < kColumns.size(); ++c)
                row.*kColumns[c].member = text(static_cast<int>(c));
        }
        // Keeps what was read before a failure.
        if (step != SQLITE_DONE)
            platform::log("SQlite3: listing failed: {}", sqlite3_errmsg(db->getHandle()));
        sqlite3_finalize(query);
    });
    return days;
}

std::optional<SQlite3::LocalFiles> SQlite3::localFiles() {
    std::optional<LocalFiles> files;
    queue_->sync([&] {
        SQLite::Database* db = connection_->db.get();
        if (!db) {
            platform::log("SQlite3: listing the rows' files failed: {} is not open", sqliteFilePath_);
            return;
        }
        try {
            LocalFiles listed;
            if (db->tableExists("SourceTab")) {
                SQLite::Statement query(*db, "SELECT sourceurl,Thumimage,audioState IS '1' FROM SourceTab");
                while (query.executeStep()) {
                    auto& list = query.getColumn(2).getInt() ? listed.filed : listed.unfiled;
                    for (int c = 0; c < 2; ++c)
                        if (std::string file = query.getColumn(c).getString(); !file.empty())
                            list.push_back(std::move(file));
                }
            }
            files = std::move(listed);
        } catch (const std::exception& e) {
            platform::log("SQlite3: listing the rows' files failed: {}", e.what());
        }
    });
    return files;
}

SQlite3::DayOfTime SQlite3::dayOfTime(std::string_view time) {
    return {datePart(time, 0, 4), datePart(time, 4, 2), datePart(time, 6, 2)};
}

std::vector<SQlite3::Day> SQlite3::groupByDay(std::vector<Row> rows) {
    std::vector<Day> days;
    DayOfTime previous;
    for (Row& row : rows)
        dayArrayFor(days, previous, dayOfTime(row.time)).push_back(std::move(row));
    return days;
}

bool SQlite3::updateWitype(const std::string& type, const std::string& fid, const std::string& sourceUrl,
                           const std::string& className, const std::string& classId, const std::string& keName,
                           const std::string& keId, const std::string& fileUrl, const std::string& userType) {
    bool ok = false;
    queue_->sync([&] {
        ok = execute(connection_->db.get(),
                     "UPDATE SourceTab SET audioState='1',fid=?,className=?,classId=?,keName=?,keId=?,fileurl=? "
                     "WHERE sourceurl=? AND type=? AND usertype=?",
                     {fid, className, classId, keName, keId, fileUrl, sourceUrl, type, userType});
    });
    return ok;
}

bool SQlite3::updateSoureWithFidWithKeyId(const std::string& fid, const std::string& keId, const std::string& keName,
                                          const std::string& userType) {
    if (refusesEmptyFid(fid, "unit update"))
        return false;
    bool ok = false;
    queue_->sync([&] {
        ok = execute(connection_->db.get(), "UPDATE SourceTab SET keName=?,keId=? WHERE fid=? AND usertype=?",
                     {keName, keId, fid, userType});
    });
    return ok;
}

bool SQlite3::updateSoureWithFidWithName(const std::string& fid, const std::string& name, const std::string& userType) {
    if (refusesEmptyFid(fid, "name update"))
        return false;
    bool ok = false;
    queue_->sync([&] {
        ok = execute(connection_->db.get(), "UPDATE SourceTab SET filename=? WHERE fid=? AND usertype=?",
                     {name, fid, userType});
    });
    return ok;
}

bool SQlite3::updateSoureWithFidWithType(const std::string& fid, const std::string& userType,
                                         const std::string& sourceUrl, const std::string& thumbImage) {
    if (refusesEmptyFid(fid, "source update"))
        return false;
    bool ok = false;
    queue_->sync([&] {
        ok = execute(connection_->db.get(), "UPDATE SourceTab SET sourceurl=?,Thumimage=? WHERE fid=? AND usertype=?",
                     {sourceUrl, thumbImage, fid, userType});
    });
    return ok;
}

bool SQlite3::deleteFromSourceTabWithUserID(const std::string& userId, const std::string& fid) {
    if (refusesEmptyFid(fid, "delete"))
        return false;
    bool ok = false;
    queue_->sync([&] {
        ok = execute(connection_->db.get(), "DELETE FROM SourceTab WHERE userId=? AND fid=?", {userId, fid});
    });
    return ok;
}

void SQlite3::deleteFromSourceTabLikeTime(const std::string& day) {
    // The session is read on the calling thread, where the app's context is current.
    const auto& settings = platform::Context::current().settings();
    const std::string userId = settings.string(KWUserIDKey);
    const std::string userType = settings.string(KWUserTypeKey);
    queue_->sync([&] {
        // A plain prefix compare: "_" and "%" in the day are ordinary characters.
        execute(connection_->db.get(),
                "DELETE FROM SourceTab WHERE userId=?1 AND usertype=?2 AND audioState='1' AND "
                "substr(time,1,length(?3))=?3",
                {userId, userType, day});
    });
}
