// The history's texts without a database: times, what may be journalled,
// the journal's CSV, the changes of a write and the choice of store; what
// the history window shows: the filter, the rows, the check's verdict, the
// file names and the printout.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "core/history/history_store.h"
#include "core/history/history_view.h"
#include "core/history/journal_csv.h"
#include "core/history/snapshot_text.h"
#include "core/model/defaults.h"
#include "support/temp_dir.h"

namespace parvion::history {
namespace {

TEST(HistoryTime, UtcTextsRoundTripAndBadOnesAreRefused) {
    const struct {
        const char* text;
        std::optional<std::int64_t> ms;
    } rows[] = {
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
    for (const auto& r : rows) {
        EXPECT_EQ(ParseUtc(r.text), r.ms) << r.text;
        if (r.ms && std::string_view(r.text).size() == 24) {
            EXPECT_EQ(FormatUtc(*r.ms), r.text);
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
        entry(2, {"pc", "bob", "cli"},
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
              "2,2024-05-01 14:34:56,UTC+02:00,pc,bob,command line,S1,Table KTB,,,,,"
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
    const struct {
        Target target;
        const char* section;
        const char* key;
        bool ok;
    } rows[] = {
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
    for (const auto& r : rows) {
        JournalChange c;
        c.target = r.target;
        c.section = r.section;
        c.key = r.key;
        EXPECT_EQ(ValidateChange(c).empty(), r.ok) << r.section << " " << r.key;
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
        JournalEntry e;
        e.seq = seq;
        e.at = {1714557600000 + std::int64_t{day} * 86400000, 120};  // 12:00 local
        e.change.target = target;
        e.change.section = std::move(section);
        e.change.key = std::move(key);
        return e;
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
        {{}, {}, "", {1, 2, 3, 4}},   {may1 + 1, {}, "", {2, 3, 4}},
        {{}, may1 + 1, "", {1, 2}},   {may1 + 1, may1 + 1, "", {2}},
        {may1 + 2, may1 + 1, "", {}}, {{}, {}, "uhr", {2}},  // the word shown, not the stored name
        {{}, {}, "table ktb", {3}},   {{}, {}, "_user", {1, 4}},
        {{}, {}, "USER1 M", {4}},     {may1 + 3, {}, "max", {}},
    };
    for (const auto& r : rows) {
        const HistoryFilter f{r.from, r.to, r.setting};
        std::vector<std::int64_t> got;
        for (const auto& e : FilterJournal(entries, f, words)) got.push_back(e.seq);
        EXPECT_EQ(got, r.seqs) << r.setting << " " << r.from.value_or(-1) - may1;
        std::vector<std::int64_t> shown;
        for (const auto& row : JournalRows(entries, f, words, true)) shown.push_back(row.seq);
        EXPECT_EQ(shown, r.seqs) << r.setting;
    }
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
    const struct {
        const char* setting;
        std::size_t most;
        const char* values;
    } settings[] = {
        {"", 4, ""},
        {"max", 4, "T_User0 Max=120.5; P_User0 Max=10"},
        {"T_USER0 M", 4, "T_User0 Min=0; T_User0 Max=120.5"},
        {"text", 4, "P_User0 Text=°C"},
        {"user0", 2, "T_User0 Min=0; T_User0 Max=120.5; …"},
        {"kept", 4, ""},
    };
    for (const auto& v : settings) {
        EXPECT_EQ(SettingValues(file, v.setting, v.most), v.values) << v.setting;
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
    e.seq = 7;
    e.at = {1714557600000, 120};
    e.origin = anna;
    e.change = {Target::Setting, "T_User0",        "Max",           "120", "133", "",
                "133.0 °C",      Outcome::Differs, "read back: 120"};
    const JournalRow row = JournalRows({e}, {}, EnglishJournalTexts(), true).at(0);
    // The old value: nothing shown, so the base value.
    EXPECT_EQ(row.number + "|" + row.time + "|" + row.who + "|" + row.what + "|" + row.oldValue +
                  "|" + row.newValue + "|" + row.outcome + (row.bad ? "|bad" : ""),
              "7|01.05.2024 12:00:00|anna@ws-7 (window)|T_User0 Max|120|133.0 °C|"
              "written, read back differs: read back: 120|bad");

    const struct {
        VerifyResult::Break broken;
        std::int64_t entries;
        const char* text;
    } verdicts[] = {
        {VerifyResult::Break::None, 12,
         "The journal's 12 entries are intact; entry 12 ends the chain with ab12"},
        {VerifyResult::Break::None, 0, "The journal is empty"},
        {VerifyResult::Break::Changed, 12, "Journal entry 5 was changed, or an entry before it"},
        {VerifyResult::Break::Missing, 12, "Journal entries before entry 5 are missing"},
        {VerifyResult::Break::Unlisted, 12,
         "The journal does not end where its head says (entry 5): entries deleted at the end or "
         "added outside the chain"},
    };
    for (const auto& v : verdicts) {
        VerifyResult r;
        r.broken = v.broken;
        r.entries = v.entries;
        r.seq = 5;
        r.lastSeq = 12;
        r.lastHash = "ab12";
        EXPECT_EQ(VerifyText(r, none), v.text);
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
        info.serial = r.serial;
        info.medium = r.medium;
        info.at = {1714566896789, 120};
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
    EXPECT_EQ(fromSnapshot.T_User[1].Max, 275.5f);
    EXPECT_EQ(fromSnapshot.System.Kind, 4);
    EXPECT_EQ(fromSnapshot.System.Ausbaustufe, 0x3C);
    EXPECT_FALSE(SaveSnapshotFile(s, dir / "missing" / "x", &written, &error));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    EXPECT_FALSE(ParameterFileImage(dir / "gone.PEG", medium::Energy, 0, &fromFile).ok());
}

TEST(HistoryView, JournalPrintoutPagesAndLines) {
    std::vector<JournalEntry> entries;
    for (int i = 1; i <= 40; ++i) {
        JournalEntry e;
        e.seq = i;
        e.at = {1714557600000, 120};
        e.origin = {"ws-7", "anna", "window"};
        e.serial = "G-100";
        e.change = {Target::Setting, "T_User0", "Max", "1", "2", "", "", Outcome::Confirmed, ""};
        if (i == 40) {
            e.change.outcome = Outcome::Failed;
            e.change.cause = std::string(200, 'x');
        }
        entries.push_back(e);
    }
    const print::PrintJob job =
        JournalPrintJob(entries, EnglishJournalTexts(), "Change journal of device G-100",
                        "2024-05-02 08:00:00", false);
    EXPECT_EQ(job.title, "Change journal of device G-100");
    // A title on each page, then 30 entries of two lines a page (rows 3 to 62).
    ASSERT_EQ(job.pages.size(), 2u);
    EXPECT_EQ(job.pages[0].texts.size(), 2u + 30 * 2);
    EXPECT_EQ(job.pages[1].texts.size(), 2u + 10 * 2);
    const auto& first = job.pages[0].texts;
    EXPECT_EQ(first[0].text, "Change journal of device G-100");
    EXPECT_EQ(first[1].text, "2024-05-02 08:00:00");
    EXPECT_EQ(first[2].row, 3);
    EXPECT_EQ(first[2].text, "1  2024-05-01 12:00:00 UTC+02:00  anna@ws-7 (window)  G-100");
    EXPECT_EQ(first[3].text, "    T_User0 Max: 1 -> 2  written, read back equal");
    EXPECT_EQ(first.back().row, 62);
    EXPECT_EQ(job.pages[1].texts[2].row, 3);
    const auto& last = job.pages[1].texts;
    EXPECT_TRUE(last[last.size() - 2].bold);  // the failed entry stands out
    EXPECT_FALSE(first[2].bold);
    EXPECT_EQ(last.back().text.size(), 88u);  // cut to the line
}

}  // namespace
}  // namespace parvion::history
