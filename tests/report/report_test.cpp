// What the recorder keeps of a session - each run's entries, results and pages, the menu's pages left
// out - and the files made of it: the HTML that needs nothing else, CSV as RFC 4180 has it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "shell/menu.hpp"
#include "shell/plot.hpp"
#include "shell/report.hpp"
#include "shell/scripted.hpp"

namespace {

// One calculator: a result, an entry, a plot left by a key, a second page, the repeat prompt.
void calculator(Console& con) {
    con.cls();
    con.print("X=", 2.5, " Ом");
    con.ask("Введите <Y>=");
    Plot plot(con);
    plot.enter();
    plot.line(0, 0, 319, 199, 2);
    plot.key_wait_exit();
    con.print("вторая страница");
    con.yes(" Повторить (Да-1, Нет-0)", Yes::AtLeastOne);
}
void nothing(Console&) {}

// A program whose first menu line `title` starts `first`; the other lines do nothing.
Program one_calculator(std::string_view title, Calculator first) {
    return Program{"circuits",
                   {"Меню", "", "", "", ""},
                   {title, "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "Выход"},
                   {first, nothing, nothing, nothing, nothing, nothing, nothing, nothing, nothing, nothing, nothing,
                    nothing, nothing, nothing, nothing, nothing},
                   false};
}

const Program& program() {
    static const Program p = one_calculator("Первый", calculator);
    return p;
}

// The script's keys, with the recorder seeing the waits and pages as it does in the programs.
struct Recorded {
    SessionRecord rec;
    Recorder heard{rec};
    Script script;
    struct Forward final : Device {
        Device& to;
        explicit Forward(Device& d) : to(d) {}
        Key wait_key(const Machine& m) override { return to.wait_key(m); }
        void pause(const Machine& m, double s) override { to.pause(m, s); }
        void exec(const Machine& m, const std::string& path) override { to.exec(m, path); }
    };
    std::unique_ptr<Device> dev = with_recorder(std::make_unique<Forward>(script), heard);
    Console con{*dev};

    void run() {
        con.listen(heard);
        heard.watch(con.machine());
        try {
            run_menu(con, program());
        } catch (const InputEnded&) {
        }
        heard.finish();
    }
};

std::string page_text(const PageShot& p) {
    std::string s;
    for (const auto& row : p.rows)
        for (const Cell& c : row) s += utf8(c.ch);
    return s;
}

}  // namespace

TEST(Recorder, KeepsEachRunsEntriesResultsAndPagesButNotTheMenus) {
    Recorded s;
    s.script.key(keys::Home).key(keys::Enter).answer("<b>&").key(Key::chr(' ')).answer("0");
    s.run();
    const SessionRecord& rec = s.rec;

    ASSERT_EQ(rec.runs.size(), 1u);
    const CalculatorRun& run = rec.runs[0];
    EXPECT_EQ(run.line, 1);
    EXPECT_EQ(run.title, "Первый");
    EXPECT_TRUE(run.finished);
    ASSERT_EQ(run.entries.size(), 2u);
    EXPECT_EQ(run.entries[0].prompt, "Введите <Y>=");
    EXPECT_EQ(run.entries[0].answer, "<b>&");
    ASSERT_EQ(run.results.size(), 1u);
    EXPECT_EQ(run.results[0].label, "X=");
    EXPECT_EQ(shown_value(run.results[0], {}), "2.5 Ом");
    // the first page, the plot as it was when the key was awaited, the last page; never the menu
    ASSERT_EQ(run.pages.size(), 3u);
    EXPECT_NE(page_text(run.pages[0]).find("X= 2.5  Ом"), std::string::npos);
    EXPECT_TRUE(run.pages[1].plot);
    ASSERT_GE(run.pages[1].png.size(), 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(run.pages[1].png.begin(), run.pages[1].png.begin() + 4),
              (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'}));
    EXPECT_NE(page_text(run.pages[2]).find("вторая страница"), std::string::npos);
    for (const PageShot& p : run.pages) EXPECT_EQ(page_text(p).find("Меню"), std::string::npos);

    // the table in the dialogue's order: the result written before the prompt comes first
    const std::string csv = results_csv(rec, {});
    EXPECT_LT(csv.find("result,X=,2.5"), csv.find("entry,Введите <Y>=,<b>&"));
    const std::string html = report_html(rec, {});
    // a typed text is text in the report, never markup
    EXPECT_NE(html.find("&lt;b&gt;&amp;"), std::string::npos);
    EXPECT_EQ(html.find("<b>&"), std::string::npos);
    EXPECT_NE(html.find("data:image/png;base64,iVBORw0KGgo"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_NE(html.find("<details"), std::string::npos);
}

TEST(Recorder, ARunEndedByTheInputKeepsItsPageAndIsMarkedUnfinished) {
    Recorded s;
    s.script.key(keys::Home).key(keys::Enter);
    s.run();
    const SessionRecord& rec = s.rec;
    ASSERT_EQ(rec.runs.size(), 1u);
    EXPECT_FALSE(rec.runs[0].finished);
    ASSERT_EQ(rec.runs[0].pages.size(), 1u);
    EXPECT_NE(page_text(rec.runs[0].pages[0]).find("Введите <Y>=?"), std::string::npos);
    EXPECT_NE(report_html(rec, {}).find("Расчёт не закончен."), std::string::npos);
}

TEST(ResultsCsv, FieldsQuotedAsRfc4180AndNumbersWithTheChosenPoint) {
    struct Case {
        std::vector<std::string> fields;
        char sep;
        std::string line;
    };
    const Case cases[] = {
        {{"a", "b c", ""}, ',', "a,b c,\r\n"},
        {{"x,y", "say \"hi\"", "two\nlines"}, ',', "\"x,y\",\"say \"\"hi\"\"\",\"two\nlines\"\r\n"},
        {{"1,5", "x;y"}, ';', "1,5;\"x;y\"\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(csv_record(c.fields, c.sep), c.line);

    SessionRecord rec;
    CalculatorRun run;
    run.title = "Расчет";
    run.entries.push_back(Entry{Entry::Kind::Number, "f2=", "1.5"});
    run.entries.push_back(Entry{Entry::Kind::Text, "Имя", "=HYPERLINK(\"x\")"});
    run.results.push_back(Result{"Z=", "-.5", -0.5, 2.25E-3, "2.25E-003", "Ом"});
    rec.runs.push_back(run);
    EXPECT_EQ(results_csv(rec, {}),
              "calculator,entry/result,label,value,imaginary part\r\n"
              "Расчет,entry,f2=,1.5,\r\n"
              "Расчет,entry,Имя,\"'=HYPERLINK(\"\"x\"\")\",\r\n"
              "Расчет,result,Z=,-.5,2.25E-003\r\n");
    EXPECT_EQ(results_csv(rec, {true}),
              "calculator;entry/result;label;value;imaginary part\r\n"
              "Расчет;entry;f2=;1,5;\r\n"
              "Расчет;entry;Имя;\"'=HYPERLINK(\"\"x\"\")\";\r\n"
              "Расчет;result;Z=;-,5;2,25E-003\r\n");
    EXPECT_EQ(shown_value(run.results[0], {true}), "-,5 +J* 2,25E-003 Ом");
}

namespace {

// Two entries, a result after each, the repeat prompt.
void two_entries(Console& con) {
    con.cls();
    const Real a = con.ask("A=");
    con.print("S=", a * 2);
    const Real b = con.ask("B=");
    con.print("P=", a + b);
    con.yes(" Повторить (Да-1, Нет-0)", Yes::AtLeastOne);
}

const Program& two_entry_program() {
    static const Program p = one_calculator("Второй", two_entries);
    return p;
}

SessionRecord record_of(const std::function<void(Script&)>& keys) {
    SessionRecord rec;
    Recorder heard{rec};
    Script script;
    Console con{script};
    con.listen(heard);
    heard.watch(con.machine());
    script.key(keys::Home).key(keys::Enter);
    keys(script);
    try {
        run_menu(con, two_entry_program());
    } catch (const InputEnded&) {
    }
    return rec;
}

}  // namespace

// Going back and changing an answer leaves the run as if the changed answers had been typed: the
// steps taken back and the results written after them are gone, and the run again writes nothing twice.
TEST(Recorder, GoingBackKeepsTheRunAsTypedDirectly) {
    const SessionRecord direct = record_of([](Script& s) { s.answers({"3", "5", "0"}); });
    const SessionRecord back = record_of([](Script& s) {
        s.answers({"1", "5"});
        s.key(keys::Up, 2).key(keys::Esc).answer("3").key(keys::Down).answer("0");
    });
    ASSERT_EQ(direct.runs.size(), 1u);
    ASSERT_EQ(back.runs.size(), 1u);
    const auto summary = [](const CalculatorRun& r) {
        std::string s = r.order + ":";
        for (const Entry& e : r.entries) s += " " + e.prompt + e.answer;
        for (const Result& x : r.results) s += " " + x.label + x.text;
        return s;
    };
    EXPECT_EQ(summary(back.runs[0]), summary(direct.runs[0]));
    EXPECT_EQ(summary(direct.runs[0]), "erere: A=3 B=5 Повторить (Да-1, Нет-0)0 S=6 P=8");
}
