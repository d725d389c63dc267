// The history's texts without a database: times, what may be journalled,
// the journal's CSV, the changes of a write and the choice of store.

#include <gtest/gtest.h>

#include "core/history/history_store.h"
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
    const Moment m{1714566896789, 120};
    EXPECT_EQ(FormatLocal(m, true), "01.05.2024 14:34:56");
    EXPECT_EQ(FormatLocal({m.utcMs, -330}, false), "2024-05-01 07:04:56");
    EXPECT_EQ(FormatZone(-330), "-05:30");
}

TEST(HistoryJournal, CsvForGermanAndEnglishSpreadsheets) {
    const Origin o{"PC-Müller", "anna", "window"};
    const Moment at{1714566896789, 120};
    const std::vector<JournalEntry> entries = {
        {1,
         at,
         o,
         "S1",
         {Target::Setting, "T_User0", "Min", "-1.5", "2", "-1.5000E+00 °C", "2.0000E+00 °C",
          Outcome::Confirmed, ""},
         "h1"},
        {2,
         at,
         {"pc", "bob", "cli"},
         "S1",
         {Target::Table, "KTB", "", "", "", "", "", Outcome::Differs, "=HYPERLINK(\"x\")"},
         "h2"},
        {3,
         at,
         o,
         "S1",
         {Target::BaudRate, "", "", "9600", "115200", "9600 Bd", "115200 Bd", Outcome::Failed,
          "no reply; line dropped"},
         "h3"},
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
    EXPECT_EQ(changes[0].section + " " + changes[0].key, "T_User0 Max");
    EXPECT_EQ(changes[0].newBase, "120");
    EXPECT_EQ(changes[0].outcome, Outcome::Confirmed);
    EXPECT_EQ(changes[1].section + " " + changes[1].key, "P_User1 Min");
    EXPECT_EQ(changes[1].outcome, Outcome::Differs);
    EXPECT_EQ(changes[1].cause, "read back: 2");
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

}  // namespace
}  // namespace parvion::history
