// The device history. Its texts without a database: times, what may be
// journalled, the journal's CSV, the changes of a write and the choice of
// store; what the history window shows: the filter, the rows, the check's
// verdict, the file names and the printout. The store on real databases: an
// SQLite file in a scratch folder and a throwaway PostgreSQL server, the same
// cases for both; and the common causes of a history that cannot be written,
// said in the session's language and naming the store (the others keep the
// database's own words).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <thread>
#include <tuple>

#include "core/app/texts.h"
#include "core/history/history.h"
#include "core/history/history_store.h"
#include "core/history/history_view.h"
#include "core/history/journal_chain.h"
#include "core/history/journal_csv.h"
#include "core/history/snapshot_text.h"
#include "core/history/sql_connection.h"
#include "core/model/defaults.h"
#include "core/model/session.h"
#include "support/postgres_server.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace parvion::history {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using Break = VerifyResult::Break;

// 2024-05-01 10:00 UTC plus `minute`, recorded in summer time.
Moment At(int minute) {
    return {1714557600000 + std::int64_t{minute} * 60000, 120};
}

// A real parameter file text of a gas computer whose T_User0 Max is `max`.
const std::string& ParamText(int max) {
    static std::map<int, std::string> texts;
    if (auto it = texts.find(max); it != texts.end()) return it->second;
    static TempDir scratch;
    ParameterImage image;
    ResetParameters(image, medium::Gas);
    image.T_User[0].Max = static_cast<float>(max);
    std::string text;
    EXPECT_TRUE(SnapshotParameterText(image, medium::Gas, scratch.path(), &text).ok());
    return texts[max] = text;
}

SnapshotInput Snap(const std::string& serial, int max,
                   std::optional<std::string> property = std::nullopt) {
    // A program text as the device sends it: a Windows-1252 byte and NULs.
    return {serial,   medium::Gas, std::string("PV\xB0 2.1\0\0", 9), 0, ParamText(max),
            property, std::nullopt};
}

JournalChange Setting(std::string section, std::string key, std::string from, std::string to,
                      Outcome outcome = Outcome::Confirmed, std::string cause = {}) {
    return {Target::Setting, std::move(section), std::move(key), from, to, from + " °C", to + " °C",
            outcome,         std::move(cause)};
}

struct TestClock {
    int minute = 0;
    History::Clock fn() {
        return [this] { return At(minute); };
    }
};

struct Outage {
    std::string name;
    std::function<void()> begin, end;
};

// One back-end: a new empty history per test (or per row of a table), and
// SQL beside the program, as an administrator (or someone tampering) runs it.
class Backend {
  public:
    virtual ~Backend() = default;
    virtual bool available(std::string* why) = 0;
    virtual void fresh() = 0;
    std::unique_ptr<HistoryStore> store(int busyMs = 2000) { return make(busyMs); }
    virtual std::unique_ptr<HistoryStore> make(int busyMs) = 0;
    virtual std::vector<std::string> dropGuard() const = 0;
    virtual std::vector<std::string> lock() const = 0;
    virtual std::vector<Outage> outages() = 0;
    virtual bool consistent() { return true; }

    // The error text, empty when the statement worked.
    std::string trySql(std::string_view statement, std::vector<SqlRow>* rows = nullptr) {
        std::string cause;
        return admin_->exec(statement, {}, rows, &cause) == SqlFailure::None ? "" : cause;
    }
    std::vector<SqlRow> sql(std::string_view statement) {
        std::vector<SqlRow> rows;
        EXPECT_EQ(trySql(statement, &rows), "") << statement;
        return rows;
    }
    std::string value(std::string_view statement) {
        const auto rows = sql(statement);
        return rows.empty() || rows[0].empty() ? "" : rows[0][0].value_or("NULL");
    }

  protected:
    std::unique_ptr<SqlConnection> admin_;
};

class Sqlite : public Backend {
  public:
    bool available(std::string*) override { return true; }
    void fresh() override {
        folder_ = dir_ / std::to_string(++count_);
        fs::create_directories(folder_);
        admin_ = MakeSqliteConnection((folder_ / kSqliteFileName).string(), 2000);
    }
    std::unique_ptr<HistoryStore> make(int busyMs) override {
        return OpenSqliteStore(folder_, {busyMs});
    }
    std::vector<std::string> dropGuard() const override {
        return {"DROP TRIGGER journal_no_update", "DROP TRIGGER journal_no_delete"};
    }
    std::vector<std::string> lock() const override { return {"BEGIN IMMEDIATE"}; }
    std::vector<Outage> outages() override {
        // A disk that is full: no write may reach the files.
        const auto fileSizeLimit = [](bool full) {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = full ? 1 : limit.rlim_max;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        };
        return {{"disk full", [=] { fileSizeLimit(true); }, [=] { fileSizeLimit(false); }}};
    }
    bool consistent() override { return value("PRAGMA integrity_check") == "ok"; }
    const fs::path& folder() const { return folder_; }

  private:
    TempDir dir_;
    fs::path folder_;
    int count_ = 0;
};

// One server for the whole test program, started when first needed.
test::PostgresServer* Server(std::string* why) {
    static TempDir dir;
    static std::unique_ptr<test::PostgresServer> server;
    static std::string failure;
    if (!server && failure.empty()) {
        server = std::make_unique<test::PostgresServer>();
        if (!server->start(dir.path(), &failure)) server.reset();
    }
    *why = failure;
    return server.get();
}
class StopServer : public ::testing::Environment {
    void TearDown() override {
        std::string why;
        if (auto* s = Server(&why)) s->stop();
    }
};
const auto* const kStopServer = ::testing::AddGlobalTestEnvironment(new StopServer);

class Postgres : public Backend {
  public:
    bool available(std::string* why) override { return (server_ = Server(why)) != nullptr; }
    void fresh() override {
        static int count = 0;
        database_ = "h" + std::to_string(++count);
        auto root = MakePostgresConnection(server_->conninfo("postgres"), 2000);
        std::string cause;
        ASSERT_EQ(root->exec("CREATE DATABASE " + database_, {}, nullptr, &cause), SqlFailure::None)
            << cause;
        admin_ = MakePostgresConnection(server_->conninfo(database_), 2000);
    }
    std::unique_ptr<HistoryStore> make(int busyMs) override {
        return OpenPostgresStore(server_->conninfo(database_), {busyMs});
    }
    std::vector<std::string> dropGuard() const override {
        return {"DROP TRIGGER journal_append_only ON journal"};
    }
    std::vector<std::string> lock() const override {
        return {"BEGIN", "LOCK TABLE devices, journal_head IN EXCLUSIVE MODE"};
    }
    std::vector<Outage> outages() override {
        return {{"server stopped", [this] { ASSERT_TRUE(server_->pause()); },
                 [this] { ASSERT_TRUE(server_->resume()); }}};
    }

  private:
    test::PostgresServer* server_ = nullptr;
    std::string database_;
};

template <class B>
class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        if (!b.available(&why)) GTEST_SKIP() << why;
        b.fresh();
    }
    std::int64_t journalCount() { return std::stoll(b.value("SELECT count(*) FROM journal")); }
    VerifyResult verify() {
        VerifyResult result;
        EXPECT_TRUE(b.store()->verifyJournal(&result).ok());
        return result;
    }
    B b;
};

struct BackendNames {
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, Sqlite> ? "Sqlite" : "Postgres";
    }
};
using Backends = ::testing::Types<Sqlite, Postgres>;
TYPED_TEST_SUITE(StoreTest, Backends, BackendNames);

TYPED_TEST(StoreTest, SnapshotsSightingsAndDevices) {
    TestClock clock;
    History h(this->b.store(), {"pc-7", "anna", "window"}, clock.fn());
    const struct {
        const char* serial;
        int max;
        std::optional<std::string> property;
        bool seenAgain;
    } rows[] = {
        {"S1", 100, std::nullopt, false},
        {"S1", 100, std::nullopt, true},   // unchanged: only seen again
        {"S2", 100, std::nullopt, false},  // another device: its own snapshot
        {"S1", 120, std::nullopt, false},
        {"S1", 120, "P1", false},         // a table read now and not before
        {"S1", 120, std::nullopt, true},  // tables not read: the set is the same
        {"S1", 120, "P2", false},
    };
    std::vector<std::int64_t> ids;
    for (const auto& r : rows) {
        ASSERT_EQ(h.recordSnapshot(Snap(r.serial, r.max, r.property)), History::Recorded::Stored)
            << h.cause();
        EXPECT_EQ(h.lastSnapshot().seenAgain, r.seenAgain) << clock.minute;
        ids.push_back(h.lastSnapshot().snapshotId);
        ++clock.minute;
    }
    HistoryStore& s = h.store();
    std::vector<DeviceInfo> devices;
    ASSERT_TRUE(s.listDevices(&devices).ok());
    EXPECT_EQ(devices, (std::vector<DeviceInfo>{{"S1", medium::Gas, At(0).utcMs, At(6).utcMs},
                                                {"S2", medium::Gas, At(2).utcMs, At(2).utcMs}}));

    std::vector<SnapshotInfo> snaps;
    ASSERT_TRUE(s.listSnapshots("S1", &snaps).ok());
    ASSERT_EQ(snaps.size(), 4u);
    const int minutes[] = {0, 3, 4, 6};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(
            std::tuple(snaps[i].at, snaps[i].hasPropertyTable, snaps[i].origin,
                       snaps[i].programText),
            std::tuple(At(minutes[i]), i >= 2, Origin{"pc-7", "anna", "window"}, "PV\u00B0 2.1  "));
    }
    std::vector<Sighting> seen;
    ASSERT_TRUE(s.listSightings("S1", &seen).ok());
    EXPECT_EQ(seen, (std::vector<Sighting>{{ids[0], "S1", At(1), h.origin()},
                                           {ids[4], "S1", At(5), h.origin()}}));
    ASSERT_TRUE(s.listSnapshots("", &snaps).ok());
    EXPECT_EQ(snaps.size(), 5u);

    // The texts come back byte for byte and load as the set they were.
    Snapshot snap;
    ASSERT_TRUE(s.getSnapshot(ids[4], &snap).ok());
    EXPECT_EQ(std::tie(snap.parameterText, snap.propertyTable, snap.saturationTable),
              std::tuple(ParamText(120), "P1", std::nullopt));
    TempDir scratch;
    ParameterImage image;
    ASSERT_TRUE(
        LoadSnapshotParameters(snap.parameterText, medium::Gas, image, scratch.path()).ok());
    EXPECT_EQ(image.T_User[0].Max, 120.0f);
    EXPECT_EQ(s.getSnapshot(9999, &snap).kind, StoreStatus::Kind::Invalid);
}

// Five entries: S1 at minute 0 (two), S2 at 10, S1 at 20 (two).
template <class B>
void FiveEntries(B& b) {
    TestClock clock;
    History h(b.store(), {"pc-7", "anna", "cli"}, clock.fn());
    ASSERT_EQ(h.recordChanges("S1", {Setting("T_User0", "Max", "100", "120"),
                                     Setting("P_User0", "Min", "0", "1.5")}),
              History::Recorded::Stored);
    clock.minute = 10;
    ASSERT_EQ(h.recordChanges("S2", {{Target::Clock, "", "", "01.05.2024 10:00:00",
                                      "01.05.2024 12:00:00", "", "", Outcome::Confirmed, ""}}),
              History::Recorded::Stored);
    clock.minute = 20;
    ASSERT_EQ(
        h.recordChanges(
            "S1",
            {{Target::Table, "KTB", "", "", "", "", "", Outcome::Differs, "row 3 differs"},
             {Target::BaudRate, "", "", "9600", "115200", "", "", Outcome::Failed, "no reply"}}),
        History::Recorded::Stored);
}

TYPED_TEST(StoreTest, JournalListsFiltersAndVerifies) {
    FiveEntries(this->b);
    auto store = this->b.store();
    const struct {
        std::string serial;
        std::optional<int> since;
        std::string setting;
        std::vector<std::int64_t> seqs;
    } rows[] = {
        {"", std::nullopt, "", {1, 2, 3, 4, 5}},
        {"S1", std::nullopt, "", {1, 2, 4, 5}},
        {"", 10, "", {3, 4, 5}},
        {"S1", 5, "", {4, 5}},
        {"", std::nullopt, "0 m", {1, 2}},  // any case, part of "section key"
        {"", std::nullopt, "%", {}},        // no wildcards
    };
    for (const auto& r : rows) {
        JournalFilter f{r.serial, r.since ? std::optional(At(*r.since).utcMs) : std::nullopt,
                        r.setting};
        std::vector<JournalEntry> entries;
        ASSERT_TRUE(store->listJournal(f, &entries).ok());
        std::vector<std::int64_t> seqs;
        for (const auto& e : entries) seqs.push_back(e.seq);
        EXPECT_EQ(seqs, r.seqs) << r.serial << " " << r.setting;
    }
    std::vector<JournalEntry> all;
    ASSERT_TRUE(store->listJournal({}, &all).ok());
    EXPECT_EQ(all[0].change, Setting("T_User0", "Max", "100", "120"));
    EXPECT_EQ(all[0].origin, (Origin{"pc-7", "anna", "cli"}));
    EXPECT_EQ(all[4].change.cause, "no reply");
    EXPECT_EQ(all[1].hash, ChainHash(all[0].hash, all[1]));
    const VerifyResult v = this->verify();
    EXPECT_EQ(std::tuple(v.ok(), v.entries, v.lastSeq, v.lastHash),
              std::tuple(true, 5, 5, all[4].hash))
        << v.describe();
}

TYPED_TEST(StoreTest, VerifyNamesTheFirstBrokenEntry) {
    const std::string copy4 =
        "INSERT INTO journal SELECT 6, at_utc, zone_minutes, computer, user_name, program,"
        " serial, target, section_name, key_name, old_base, new_base, old_shown, new_shown,"
        " outcome, cause, hash FROM journal WHERE seq = ";
    const std::tuple<std::string, Break, std::int64_t> rows[] = {
        {"UPDATE journal SET new_base = '130' WHERE seq = 2", Break::Changed, 2},
        {"UPDATE journal SET at_utc = '2024-05-01T09:00:00.000Z' WHERE seq = 1", Break::Changed, 1},
        {"DELETE FROM journal WHERE seq = 3", Break::Missing, 4},
        {"DELETE FROM journal WHERE seq = 5", Break::Unlisted, 5},
        {copy4 + "5", Break::Changed, 6},  // an entry added behind the chain's back
        {"UPDATE journal SET outcome = 'confirmed' WHERE seq = 5", Break::Changed, 5},
    };
    for (const auto& [tamper, broken, seq] : rows) {
        this->b.fresh();
        FiveEntries(this->b);
        // The database refuses the change itself until its guard is gone.
        EXPECT_NE(this->b.trySql("UPDATE journal SET new_base = '1' WHERE seq = 1"), "");
        for (const auto& s : this->b.dropGuard()) this->b.sql(s);
        this->b.sql(tamper);
        const VerifyResult v = this->verify();
        EXPECT_EQ(v.broken, broken) << tamper << ": " << v.describe();
        EXPECT_EQ(v.seq, seq) << tamper;
    }
}

TYPED_TEST(StoreTest, InvalidInputIsRefusedAndNotKept) {
    History h(this->b.store(), LocalOrigin(kProgramCli));
    ASSERT_TRUE(h.store().open().ok());
    SnapshotInput noSerial = Snap(" ", 100);
    SnapshotInput noText = Snap("S1", 100);
    noText.parameterText.clear();
    for (const auto& s : {noSerial, noText}) {
        EXPECT_EQ(h.recordSnapshot(s), History::Recorded::Invalid);
    }
    const std::vector<JournalChange> refused[] = {
        // Each class of change is refused by the rule table of the journal tests.
        {Setting("DeviceAccess", "Password", "", "secret")},  // no setting of a file
        {Setting("T_User0", "Max", "1", "2"), Setting("T_User0", "Passwort", "", "x")},
    };
    for (const auto& changes : refused) {
        EXPECT_EQ(h.recordChanges("S1", changes), History::Recorded::Invalid) << h.cause();
    }
    EXPECT_EQ(h.recordChanges("", {Setting("T_User0", "Max", "1", "2")}),
              History::Recorded::Invalid);
    EXPECT_EQ(h.pending(), 0u);
    EXPECT_EQ(this->journalCount(), 0);
    EXPECT_EQ(this->b.value("SELECT count(*) FROM snapshots"), "0");
}

TYPED_TEST(StoreTest, NewerSchemaIsRefusedAndLeftAlone) {
    ASSERT_TRUE(this->b.store()->open().ok());
    this->b.sql("UPDATE schema_version SET version = 99");
    History h(this->b.store(), LocalOrigin(kProgramWindow));
    const StoreStatus status = h.store().open();
    EXPECT_EQ(status.kind, StoreStatus::Kind::Unavailable);
    EXPECT_NE(status.cause.find("schema version 99"), std::string::npos) << status.cause;
    EXPECT_EQ(h.recordChanges("S1", {Setting("T_User0", "Max", "1", "2")}),
              History::Recorded::Pending);
    EXPECT_FALSE(h.flush());
    EXPECT_EQ(this->b.value("SELECT version FROM schema_version"), "99");
    EXPECT_EQ(this->journalCount(), 0);
}

// The store cannot be written for a while: the device work goes on, the
// records wait in memory and are written, chained, when it is back.
TYPED_TEST(StoreTest, OutageKeepsRecordsUntilFlushed) {
    ParamText(100), ParamText(120);  // made while the disk takes writes
    std::vector<Outage> outages = this->b.outages();
    outages.push_back({"locked",
                       [this] {
                           for (const auto& s : this->b.lock()) this->b.sql(s);
                       },
                       [this] { this->b.sql("ROLLBACK"); }});
    for (const auto& o : outages) {
        SCOPED_TRACE(o.name);
        this->b.fresh();
        TestClock clock;
        History h(this->b.store(100), LocalOrigin(kProgramWindow), clock.fn());
        ASSERT_EQ(h.recordSnapshot(Snap("S1", 100)), History::Recorded::Stored);
        ASSERT_EQ(h.recordChanges("S1", {Setting("T_User0", "Max", "100", "120")}),
                  History::Recorded::Stored);
        o.begin();
        clock.minute = 1;
        EXPECT_EQ(h.recordSnapshot(Snap("S1", 120)), History::Recorded::Pending);
        EXPECT_NE(h.cause().find(h.store().describe()), std::string::npos) << h.cause();
        EXPECT_EQ(h.recordChanges("S1", {Setting("T_User0", "Min", "0", "5")}),
                  History::Recorded::Pending);
        EXPECT_FALSE(h.flush());
        EXPECT_EQ(h.pending(), 2u);
        o.end();
        clock.minute = 2;
        EXPECT_EQ(h.recordChanges("S1", {Setting("T_User0", "Min", "5", "6")}),
                  History::Recorded::Pending);
        EXPECT_TRUE(h.flush()) << h.cause();
        EXPECT_EQ(h.pending(), 0u);
        EXPECT_EQ(h.cause(), "");
        std::vector<JournalEntry> entries;
        ASSERT_TRUE(h.store().listJournal({}, &entries).ok());
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[1].at, At(1));  // the time of the write, not of the flush
        EXPECT_EQ(entries[2].change.newBase, "6");
        std::vector<SnapshotInfo> snaps;
        ASSERT_TRUE(h.store().listSnapshots("S1", &snaps).ok());
        EXPECT_EQ(snaps.size(), 2u);
        const VerifyResult v = this->verify();
        EXPECT_TRUE(v.ok()) << v.describe();
    }
}

// The window and the CLI writing at once, on a database neither has made yet.
TYPED_TEST(StoreTest, TwoWritersAtOnce) {
    constexpr int kEntries = 40;
    for (int i = 0; i < kEntries; i += 8) ParamText(100 + i);  // made before the children need them
    std::vector<pid_t> children;
    for (const auto program : {kProgramWindow, kProgramCli}) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            History h(this->b.store(), LocalOrigin(program));
            int failed = 0;
            for (int i = 0; i < kEntries; ++i) {
                const std::string value = std::to_string(i);
                failed += h.recordChanges("S1", {Setting("T_User0", "Max", value, value + "1")}) !=
                          History::Recorded::Stored;
                if (i % 8 == 0) {
                    failed += h.recordSnapshot(Snap(std::string(program), 100 + i)) !=
                              History::Recorded::Stored;
                }
            }
            if (failed != 0) std::fprintf(stderr, "%s\n", h.cause().c_str());
            ::_exit(failed);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(this->journalCount(), 2 * kEntries);
    EXPECT_EQ(this->b.value("SELECT count(*) FROM snapshots"), "10");
    const VerifyResult v = this->verify();
    EXPECT_TRUE(v.ok()) << v.describe();
}

// A program killed in the middle of a write leaves the old state or the
// new, never half of it.
TYPED_TEST(StoreTest, KillDuringWriteLeavesOldOrNew) {
    ParamText(100), ParamText(101);  // made before the children need them
    for (const bool snapshots : {true, false}) {
        SCOPED_TRACE(snapshots ? "snapshot" : "journal");
        this->b.fresh();
        ASSERT_TRUE(this->b.store()->open().ok());
        for (int round = 0; round < 3; ++round) {
            int pipeFds[2];
            ASSERT_EQ(::pipe(pipeFds), 0);
            const pid_t pid = ::fork();
            if (pid == 0) {
                auto store = this->b.store();
                const Origin origin = LocalOrigin(kProgramCli);
                for (int i = 0;; ++i) {
                    SnapshotStored stored;
                    if (snapshots) {
                        store->addSnapshot(Snap("S1", 100 + i % 2, std::string(20000, 'T')), Now(),
                                           origin, &stored);
                    } else {
                        store->appendJournal("S1",
                                             {Setting("T_User0", "Max", "1", "2"),
                                              Setting("T_User0", "Min", "0", "1")},
                                             Now(), origin);
                    }
                    (void)!::write(pipeFds[1], "x", 1);
                }
            }
            ::close(pipeFds[1]);
            int written = 0;  // let it write a few times first
            for (char c = 0; written < 4 && ::read(pipeFds[0], &c, 1) == 1;) ++written;
            ASSERT_EQ(written, 4);
            std::this_thread::sleep_for(std::chrono::microseconds(std::rand() % 3000));
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            ::close(pipeFds[0]);
        }
        EXPECT_TRUE(this->b.consistent());
        const VerifyResult v = this->verify();
        EXPECT_TRUE(v.ok()) << v.describe();
        EXPECT_EQ(this->journalCount() % 2, 0);  // both changes of a write, or neither
        auto store = this->b.store();
        std::vector<SnapshotInfo> snaps;
        ASSERT_TRUE(store->listSnapshots("S1", &snaps).ok());
        for (const auto& info : snaps) {
            Snapshot s;
            ASSERT_TRUE(store->getSnapshot(info.id, &s).ok());
            EXPECT_TRUE(s.parameterText == ParamText(100) || s.parameterText == ParamText(101));
            EXPECT_EQ(s.propertyTable, std::string(20000, 'T'));
        }
    }
}

// A history folder the user may not write: nothing is lost within the run.
TEST(SqliteStore, ReadOnlyFolderKeepsRecordsUntilWritable) {
    TempDir dir;
    const fs::path folder = dir / "data";
    fs::create_directories(folder);
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::others_exec);
    ASSERT_EQ(
        ::chown(folder.c_str(), ::geteuid() == 0 ? 65534 : ::geteuid(), static_cast<gid_t>(-1)), 0);
    ParamText(100);  // made here: the child may not write the scratch folder
    const int result = test::runUnprivileged([&] {
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        History h(OpenSqliteStore(folder), LocalOrigin(kProgramWindow));
        if (h.recordSnapshot(Snap("S1", 100)) != History::Recorded::Pending) return 1;
        if (h.cause().find("history.sqlite in " + folder.string()) == std::string::npos) return 2;
        fs::permissions(folder, fs::perms::owner_all);
        if (!h.flush() || h.pending() != 0) return 3;
        std::vector<SnapshotInfo> snaps;
        return h.store().listSnapshots("S1", &snaps).ok() && snaps.size() == 1 ? 0 : 4;
    });
    EXPECT_EQ(result, 0);
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string CauseIn(int sprache, const StoreStatus& status) {
    Session session;
    session.Sprache = sprache;
    const TextLibrary lib(PARVION_BIN_DIR, session);
    return StoreCauseText(status, [&lib](std::uint16_t n) { return lib.LoadText(n); });
}

TEST(StoreCauses, CommonCausesInTheSessionsLanguage) {
    test::TempDir dir;
    // A folder that cannot be made: its parent is a file.
    test::writeFileBytes(dir.path() / "plain", "x");
    // The SQLite file held by another writer.
    const fs::path lockedFolder = dir.path() / "locked";
    fs::create_directories(lockedFolder);
    ASSERT_TRUE(OpenSqliteStore(lockedFolder, {})->open().ok());
    auto other = MakeSqliteConnection((lockedFolder / kSqliteFileName).string(), 100);
    std::string why;
    ASSERT_EQ(other->exec("BEGIN IMMEDIATE", {}, nullptr, &why), SqlFailure::None) << why;

    struct Case {
        const char* what;
        std::unique_ptr<HistoryStore> store;
        StoreCause code;
        std::string german;
        std::string english;
    };
    Case cases[] = {
        {"neither empty nor postgresql://", OpenHistoryStore("mysql://server/history", dir.path()),
         StoreCause::NotASetting, "[History] Database ist weder leer",
         "[History] Database is neither empty"},
        {"folder cannot be made", OpenSqliteStore(dir.path() / "plain" / "sub", {}),
         StoreCause::Unreachable, "kann nicht geöffnet, erreicht oder geschrieben werden (",
         "cannot be opened, reached or written ("},
        {"locked by another writer", OpenSqliteStore(lockedFolder, {100}), StoreCause::Locked,
         "ist von einem anderen Programm gesperrt (", "is locked by another program ("},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        History h(std::move(c.store), LocalOrigin(kProgramWindow));
        EXPECT_EQ(h.recordChanges("S1", {Setting("T_User0", "Max", "1", "2")}),
                  History::Recorded::Pending);
        const StoreStatus& failure = h.failure();
        EXPECT_EQ(failure.code, c.code) << failure.cause;
        for (const auto& [sprache, says] : {std::pair{0, c.german}, {1, c.english}}) {
            const std::string text = CauseIn(sprache, failure);
            EXPECT_TRUE(Has(text, says)) << text;
            // The store is named, in either language.
            EXPECT_TRUE(c.code == StoreCause::NotASetting || Has(text, h.store().describe()))
                << text;
        }
    }
    other->exec("ROLLBACK", {}, nullptr, &why);

    // A cause without a text of its own keeps the database's words.
    const StoreStatus otherCause{StoreStatus::Kind::Unavailable, "x: schema version 99"};
    EXPECT_EQ(CauseIn(0, otherCause), "x: schema version 99");
}

TEST(HistoryTime, UtcTextsRoundTripAndBadOnesAreRefused) {
    const std::pair<const char*, std::optional<std::int64_t>> rows[] = {
        {"2024-05-01T12:34:56.789Z", 1714566896789},
        {"2024-05-01", 1714521600000},
        {"2024-05-01 12:34:56", 1714566896000},
        {"1969-12-31T23:59:59.999Z", -1},
        {"2024-02-30", std::nullopt},
        {"2024-05-01T25:00:00", std::nullopt},
        {"2024-5-1", std::nullopt},
        {"2024-05-01T12:34:56+02", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, ms] : rows) {
        EXPECT_EQ(ParseUtc(text), ms) << text;
        if (ms && std::string_view(text).size() == 24) {
            EXPECT_EQ(FormatUtc(*ms), text);
        }
    }
    const Moment m{1714566896100, 120};
    EXPECT_EQ(FormatLocal(m, true), "01.05.2024 14:34:56");
    EXPECT_EQ(FormatLocal({m.utcMs, -330}, false), "2024-05-01 07:04:56");
    EXPECT_EQ(FormatZone(-330), "-05:30");
}

TEST(HistoryJournal, CsvForGermanAndEnglishSpreadsheets) {
    const Origin o{"PC-Müller", "anna", "window"};
    const Moment at{1714566896789, 120};
    const auto entry = [&at](std::int64_t seq, const Origin& origin, JournalChange change) {
        return JournalEntry{seq, at, origin, "S1", std::move(change), "h" + std::to_string(seq)};
    };
    const std::vector<JournalEntry> entries = {
        entry(1, o,
              {Target::Setting, "T_User0", "Min", "-1.5", "2", "-1.5000E+00 °C", "2.0000E+00 °C",
               Outcome::Confirmed, ""}),
        entry(2, {"pc", "+bob", "cli"},
              {Target::Table, "KTB", "", "", "", "", "", Outcome::Differs, "=HYPERLINK(\"x\")"}),
        entry(3, o,
              {Target::BaudRate, "", "", "9600", "115200", "9600 Bd", "115200 Bd", Outcome::Failed,
               "no reply; line dropped"}),
    };
    JournalCsvTexts texts = EnglishJournalTexts();
    const std::string english = JournalCsv(entries, texts, false);
    EXPECT_EQ(english,
              "\xEF\xBB\xBFNo.,Time,Zone,Computer,User,Program,Serial number,What,Old value,"
              "New value,Old value (shown),New value (shown),Outcome,Cause\r\n"
              "1,2024-05-01 14:34:56,UTC+02:00,PC-Müller,anna,window,S1,T_User0 Min,-1.5,2,"
              "-1.5000E+00 °C,2.0000E+00 °C,\"written, read back equal\",\r\n"
              "2,2024-05-01 14:34:56,UTC+02:00,pc,'+bob,command line,S1,Table KTB,,,,,"
              "\"written, read back differs\",\"'=HYPERLINK(\"\"x\"\")\"\r\n"
              "3,2024-05-01 14:34:56,UTC+02:00,PC-Müller,anna,window,S1,Baud rate,9600,115200,"
              "9600 Bd,115200 Bd,failed,no reply; line dropped\r\n");
    texts.outcomes[0] = "geschrieben, gleich gelesen";
    const std::string german = JournalCsv(entries, texts, true);
    EXPECT_NE(german.find("1;01.05.2024 14:34:56;UTC+02:00;PC-M\xFCller;anna;window;S1;"
                          "T_User0 Min;-1,5;2;-1.5000E+00 \xB0"
                          "C;2.0000E+00 \xB0"
                          "C;"
                          "geschrieben, gleich gelesen;\r\n"),
              std::string::npos)
        << german;
    EXPECT_NE(german.find(";\"no reply; line dropped\"\r\n"), std::string::npos);
}

TEST(HistoryJournal, OnlySettingsOfTheParameterFileAndNamedTargets) {
    const std::tuple<Target, const char*, const char*, bool> rows[] = {
        {Target::Setting, "T_User0", "Max", true},
        {Target::Setting, "T_User0", "Maximum", false},
        {Target::Setting, "t_user0", "max", false},  // spelled as the file spells it
        {Target::Setting, "DeviceAccess", "Password", false},
        {Target::Setting, "Bemerkung", "Zeile 1", false},  // remarks never go to a device
        {Target::Table, "STB", "", true},
        {Target::Table, "", "", false},
        {Target::Clock, "", "", true},
        {Target::BaudRate, "", "115200", false},
    };
    for (const auto& [target, section, key, ok] : rows) {
        const JournalChange c{target, section, key, "", "", "", "", Outcome::Confirmed, ""};
        EXPECT_EQ(ValidateChange(c).empty(), ok) << section << " " << key;
    }
}

TEST(HistoryJournal, SettingChangesOfAWrite) {
    ParameterImage before;
    ResetParameters(before, medium::Gas);
    ParameterImage intended = before;
    intended.T_User[0].Max = 120;
    intended.P_User[1].Min = 2.5f;
    ParameterImage readBack = intended;
    readBack.P_User[1].Min = 2;
    auto changes = SettingChanges(before, intended, readBack, medium::Gas);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(std::tie(changes[0].section, changes[0].key, changes[0].newBase, changes[0].outcome),
              std::tuple("T_User0", "Max", "120", Outcome::Confirmed));
    EXPECT_EQ(std::tie(changes[1].section, changes[1].key, changes[1].outcome, changes[1].cause),
              std::tuple("P_User1", "Min", Outcome::Differs, "read back: 2"));
    for (const auto& c : SettingChanges(before, intended, readBack, medium::Gas, "no reply")) {
        EXPECT_EQ(c.outcome, Outcome::Failed);
        EXPECT_EQ(c.cause, "no reply");
    }
}

TEST(HistoryStoreChoice, SettingsValueChoosesTheStore) {
    test::TempDir dir;
    const struct {
        const char* database;
        const char* describes;  // describe() starts with this
        const char* refused;    // open() fails naming this; never the password
    } rows[] = {
        {"", "history.sqlite in ", nullptr},
        {"  ", "history.sqlite in ", nullptr},
        {"postgresql://anna:geheim@db.example/history", "[History] Database", ".pgpass"},
        {"postgres://anna@db/h?password=geheim", "[History] Database", ".pgpass"},
        {"mysql://anna@db/h", "[History] Database", "neither empty"},
    };
    for (const auto& r : rows) {
        auto store = OpenHistoryStore(r.database, dir.path());
        EXPECT_EQ(store->describe().rfind(r.describes, 0), 0u) << store->describe();
        const StoreStatus status = store->open();
        EXPECT_EQ(status.ok(), r.refused == nullptr) << status.cause;
        if (r.refused != nullptr) {
            EXPECT_NE(status.cause.find(r.refused), std::string::npos) << status.cause;
            EXPECT_EQ(status.cause.find("geheim"), std::string::npos) << status.cause;
        }
    }
}

TEST(HistoryView, FilterByLocalDayAndShownSetting) {
    // 2024-05-01 23:30 UTC is already 2 May in summer time.
    const Moment lateOn1st{1714606200000, 120};
    EXPECT_EQ(LocalDay(lateOn1st), *DayNumber(2024, 5, 2));
    EXPECT_EQ(LocalDay({lateOn1st.utcMs, 0}), *DayNumber(2024, 5, 1));
    EXPECT_EQ(DayNumber(2024, 2, 29), DayNumber(2024, 3, 1).value() - 1);
    EXPECT_EQ(DayNumber(2024, 1, 1), 19723);
    for (const auto& [y, m, d] :
         {std::tuple{2023, 2, 29}, {2024, 13, 1}, {2024, 268, 1}, {2024, 0, 1}, {2024, 4, 31}}) {
        EXPECT_FALSE(DayNumber(y, m, d)) << y << "-" << m << "-" << d;
    }

    JournalCsvTexts words = EnglishJournalTexts();
    words.targets[2] = "Uhr";
    // At 12:00 local time of 1 May plus `day`.
    auto entry = [](std::int64_t seq, int day, Target target, std::string section,
                    std::string key) {
        const Moment at{1714557600000 + std::int64_t{day} * 86400000, 120};  // 12:00 local
        return JournalEntry{
            seq, at, {}, "", {target, section, key, "", "", "", "", Outcome::Confirmed, ""}, ""};
    };
    const std::vector<JournalEntry> entries = {
        entry(1, 0, Target::Setting, "T_User0", "Max"),
        entry(2, 1, Target::Clock, "", ""),
        entry(3, 2, Target::Table, "KTB", ""),
        entry(4, 3, Target::Setting, "P_User1", "Min"),
    };
    const std::int64_t may1 = *DayNumber(2024, 5, 1);
    const struct {
        std::optional<std::int64_t> from, to;
        const char* setting;
        std::vector<std::int64_t> seqs;
    } rows[] = {
        {{}, {}, "", {1, 2, 3, 4}}, {may1 + 1, {}, "", {2, 3, 4}}, {{}, may1 + 1, "", {1, 2}},
        {{}, {}, "uhr", {2}},  // the word shown, not the stored name
        {{}, {}, "table ktb", {3}}, {{}, {}, "USER1 M", {4}},      {may1 + 3, {}, "max", {}},
    };
    for (const auto& r : rows) {
        const HistoryFilter f{r.from, r.to, r.setting};
        std::vector<std::int64_t> got;
        for (const auto& e : FilterJournal(entries, f, words)) got.push_back(e.seq);
        EXPECT_EQ(got, r.seqs) << r.setting << " " << r.from.value_or(-1) - may1;
    }
    // JournalRows filters alike: HistoryWindowTest.ListsInTimeOrderAndTheFilterSelects.
}

TEST(HistoryView, RowsSayWhatHappened) {
    const Origin anna{"ws-7", "anna", "window"};
    const std::vector<SnapshotInfo> snapshots = {
        {4, "G-1", 0, "PV-GAS2 2.1", 0xC0, {1714557600000, 120}, anna, false, false},
        {9, "G-1", 0, "PV-GAS2 2.2", 0x3C, {1714730400000, 120}, anna, false, false}};
    const std::vector<Sighting> sightings = {{4, "G-1", {1714644000000, 60}, {"pc", "bob", "cli"}}};
    const views::TextLoader none = [](std::uint16_t) { return std::string(); };
    const auto rows = SnapshotRows(snapshots, sightings, {}, none, EnglishJournalTexts(), false);
    std::vector<std::string> shown;
    for (const auto& r : rows) {
        shown.push_back(std::to_string(r.snapshotId) + (r.seenAgain ? " again|" : "|") + r.time +
                        "|" + r.entry + "|" + r.program + "|" + r.level + "|" + r.who);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "4|2024-05-01 12:00:00|Snapshot 4|PV-GAS2 2.1|0xC0|anna@ws-7 (window)",
                         "4 again|2024-05-02 11:00:00|seen again unchanged (4)|PV-GAS2 2.1|0xC0|"
                         "bob@pc (command line)",
                         "9|2024-05-03 12:00:00|Snapshot 9|PV-GAS2 2.2|0x3C|anna@ws-7 (window)"}));
    const std::string file =
        "; kept\r\n[T_User0]\r\nMin=0\r\nMax=120.5\r\n[P_User0]\r\n Max = 10 \r\n"
        "; Max=1\r\nText=\xB0"
        "C\r\n";
    const std::tuple<const char*, std::size_t, const char*> settings[] = {
        {"", 4, ""},
        {"max", 4, "T_User0 Max=120.5; P_User0 Max=10"},
        {"T_USER0 M", 4, "T_User0 Min=0; T_User0 Max=120.5"},
        {"text", 4, "P_User0 Text=°C"},
        {"user0", 2, "T_User0 Min=0; T_User0 Max=120.5; …"},
        {"kept", 4, ""},
    };
    for (const auto& [setting, most, values] : settings) {
        EXPECT_EQ(SettingValues(file, setting, most), values) << setting;
    }

    HistoryFilter since2nd;
    since2nd.fromDay = *DayNumber(2024, 5, 2);
    EXPECT_EQ(
        SnapshotRows(snapshots, sightings, since2nd, none, EnglishJournalTexts(), false).size(),
        2u);

    // This computer's zone, whatever it is: here Central European Time.
    const char* tz = std::getenv("TZ");
    const std::string saved = tz != nullptr ? tz : "";
    ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    ::tzset();
    EXPECT_EQ(FormatHere(1714566896789, true), "01.05.2024 14:34:56");
    EXPECT_EQ(FormatHere(1704067200000, false), "2024-01-01 01:00:00");
    EXPECT_EQ(FormatHere(1711965600000, false), "2024-04-01 12:00:00");  // the day after the switch
    tz != nullptr ? ::setenv("TZ", saved.c_str(), 1) : ::unsetenv("TZ");
    ::tzset();
    // The library's words where it has them, English where not.
    const JournalCsvTexts words = JournalTextsFrom(
        [](std::uint16_t n) { return n == history_text::kCsvHeads ? std::string("Nr.") : ""; });
    EXPECT_EQ(words.heads[0], "Nr.");
    EXPECT_EQ(words.heads[1], "Time");

    JournalEntry e;
    e.seq = 7, e.at = {1714557600000, 120}, e.origin = anna;
    e.change = {Target::Setting, "T_User0",        "Max",           "120", "133", "",
                "133.0 °C",      Outcome::Differs, "read back: 120"};
    const JournalRow row = JournalRows({e}, {}, EnglishJournalTexts(), true).at(0);
    // The old value: nothing shown, so the base value.
    EXPECT_EQ(row.number + "|" + row.time + "|" + row.who + "|" + row.what + "|" + row.oldValue +
                  "|" + row.newValue + "|" + row.outcome + (row.bad ? "|bad" : ""),
              "7|01.05.2024 12:00:00|anna@ws-7 (window)|T_User0 Max|120|133.0 °C|"
              "written, read back differs: read back: 120|bad");

    const std::tuple<VerifyResult::Break, std::int64_t, const char*> verdicts[] = {
        {VerifyResult::Break::None, 12,
         "The journal's 12 entries are intact; entry 12 ends the chain with ab12"},
        {VerifyResult::Break::None, 0, "The journal is empty"},
        {VerifyResult::Break::Changed, 12, "Journal entry 5 was changed, or an entry before it"},
        {VerifyResult::Break::Missing, 12, "Journal entries before entry 5 are missing"},
        {VerifyResult::Break::Unlisted, 12,
         "The journal does not end where its head says (entry 5): entries deleted at the end or "
         "added outside the chain"},
    };
    for (const auto& [broken, entries, text] : verdicts) {
        EXPECT_EQ(VerifyText({broken, entries, 5, 12, "ab12"}, none), text);
    }
}

TEST(HistoryView, FileNamesAndTheSnapshotFileReadsBack) {
    const struct {
        const char* serial;
        int medium;
        const char* snapshot;
        const char* journal;
    } rows[] = {
        {"G-109", 0, "G-109_2024-05-01_1434.PGA", "journal_G-109_2024-05-01.csv"},
        {" a/b:c ", 1, "a_b_c_2024-05-01_1434.PEG", "journal_a_b_c_2024-05-01.csv"},
        {"../..", 0, "snapshot_2024-05-01_1434.PGA", "journal_all_2024-05-01.csv"},
        {"", 1, "snapshot_2024-05-01_1434.PEG", "journal_all_2024-05-01.csv"},
    };
    for (const auto& r : rows) {
        SnapshotInfo info;
        info.serial = r.serial, info.medium = r.medium, info.at = {1714566896789, 120};
        EXPECT_EQ(SnapshotFileName(info), r.snapshot) << r.serial;
        EXPECT_EQ(JournalFileName(r.serial, 1714566896789, "csv"), r.journal) << r.serial;
    }

    test::TempDir dir;
    ParameterImage image;
    ResetParameters(image, medium::Energy);
    image.T_User[1].Max = 275.5f;
    image.System.Kind = 4;
    image.System.KindMask = 5;
    Snapshot s;
    s.info.medium = medium::Energy;
    s.info.expansionLevel = 0x3C;
    ASSERT_TRUE(SnapshotParameterText(image, medium::Energy, dir.path(), &s.parameterText).ok());
    std::filesystem::path written;
    std::string error;
    ASSERT_TRUE(SaveSnapshotFile(s, dir / "kept.txt", &written, &error)) << error;
    EXPECT_EQ(written, dir / "kept.PEG");
    EXPECT_EQ(test::readFileBytes(written), s.parameterText);
    // As a set: the snapshot and its file alike, with its level and system kind.
    ParameterImage fromSnapshot;
    ParameterImage fromFile;
    ASSERT_TRUE(SnapshotImage(s, dir.path(), &fromSnapshot).ok());
    ASSERT_TRUE(ParameterFileImage(written, medium::Energy, 0x3C, &fromFile).ok());
    EXPECT_TRUE(fromSnapshot == fromFile);
    EXPECT_EQ(std::tuple(fromSnapshot.T_User[1].Max, fromSnapshot.System.Kind,
                         fromSnapshot.System.Ausbaustufe),
              std::tuple(275.5f, 4, 0x3C));
    EXPECT_FALSE(SaveSnapshotFile(s, dir / "missing" / "x", &written, &error));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    EXPECT_FALSE(ParameterFileImage(dir / "gone.PEG", medium::Energy, 0, &fromFile).ok());
}

TEST(HistoryView, JournalPrintoutPagesAndLines) {
    JournalEntry e;
    e.at = {1714557600000, 120}, e.origin = {"ws-7", "anna", "window"}, e.serial = "G-100";
    e.change = {Target::Setting, "T_User0", "Max", "1", "2", "", "", Outcome::Confirmed, ""};
    std::vector<JournalEntry> entries;
    for (e.seq = 1; e.seq <= 40; ++e.seq) entries.push_back(e);
    entries.back().change.outcome = Outcome::Failed;
    entries.back().change.cause = std::string(200, 'x');
    const print::PrintJob job =
        JournalPrintJob(entries, EnglishJournalTexts(), "Change journal of device G-100",
                        "2024-05-02 08:00:00", false);
    EXPECT_EQ(job.title, "Change journal of device G-100");
    // A title on each page, then 30 entries of two lines a page (rows 3 to 62).
    ASSERT_EQ(job.pages.size(), 2u);
    const auto& first = job.pages[0].texts;
    const auto& last = job.pages[1].texts;
    EXPECT_EQ(std::tuple(first.size(), last.size(), first[2].row, first.back().row, last[2].row),
              std::tuple(2u + 30 * 2, 2u + 10 * 2, 3, 62, 3));
    std::vector<std::string> head;
    for (std::size_t i = 0; i < 4; ++i) head.push_back(first[i].text);
    EXPECT_EQ(head, (std::vector<std::string>{
                        "Change journal of device G-100", "2024-05-02 08:00:00",
                        "1  2024-05-01 12:00:00 UTC+02:00  anna@ws-7 (window)  G-100",
                        "    T_User0 Max: 1 -> 2  written, read back equal"}));
    EXPECT_TRUE(last[last.size() - 2].bold);  // the failed entry stands out
    EXPECT_FALSE(first[2].bold);
    EXPECT_EQ(last.back().text.size(), 88u);  // cut to the line
}

}  // namespace
}  // namespace parvion::history
