// Variants replayed from a session file give, row by row, what typing the row's values by hand gives: a
// calculator with a plot and a loop of prompts, one with selection lists (chosen by their text and by
// number alone), one whose row takes the dialogue another way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "circuits/calculators.hpp"
#include "shell/scripted.hpp"
#include "shell/session_file.hpp"
#include "shell/variants.hpp"

namespace {

// Replays a stored session with some of its answers replaced by a table row, and compares the
// outcome with the same values typed by hand. The stored side goes through read_session,
// read_variants and replay_variant; the typed side sends keys through the menu while a Recorder
// listens. Both end in a SessionRecord, which is flattened to text lines of answers and of results
// before the comparison. Two further tests cover the messages for tables and session files that
// are refused in part or altogether.
struct Case {
    const char* what;
    const char* session;
    const char* table;
    std::vector<Key> by_hand;  // the keys of the same run typed with the row's values
};

// Turns readable parts into keys. {Down} and {Home} become one key each, without Enter; any other
// part is typed character by character and closed with Enter. An empty part is therefore a bare
// Enter, which takes the selected line of a menu or list.
std::vector<Key> keys(std::initializer_list<std::string_view> parts) {
    std::vector<Key> out;
    for (std::string_view p : parts) {
        if (p == "{Down}") out.push_back(keys::Down);
        else if (p == "{Home}") out.push_back(keys::Home);
        else {
            for (char32_t c : from_utf8(p)) out.push_back(Key::chr(c));
            out.push_back(keys::Enter);
        }
    }
    return out;
}

// Plays the keys through the whole program and returns what was recorded. The recorder has to be
// attached before the run starts, and finish comes after it, before the record is handed back.
SessionRecord typed(const std::vector<Key>& ks) {
    SessionRecord rec;
    Recorder heard(rec);
    Session s;
    s.con.listen(heard);
    heard.watch(s.con.machine());
    for (Key k : ks) s.script.key(k);
    s.run([](Console& con) { run_menu(con, circuits::program()); });
    heard.finish();
    return rec;
}

// Joins the results of all runs in order, each as its label and its shown value, so that two
// records are compared by what the user would read.
std::vector<std::string> results(const SessionRecord& rec) {
    std::vector<std::string> out;
    for (const CalculatorRun& run : rec.runs)
        for (const Result& r : run.results) out.push_back(r.label + " " + shown_value(r, {}));
    return out;
}

// Keeps the prompt with each answer, so a value that reached the wrong prompt makes the lists
// differ even if the values agree.
std::vector<std::string> answers(const SessionRecord& rec) {
    std::vector<std::string> out;
    for (const CalculatorRun& run : rec.runs)
        for (const Entry& e : run.entries) out.push_back(e.prompt + "? " + e.answer);
    return out;
}

std::string file(std::string_view body) { return session_file_heading("circuits") + "\n" + std::string(body); }

const std::vector<Key> kComplexByHand = keys({"{Home}", "{Down}", "{Down}", "{Down}", "{Down}", "{Down}", "{Down}", "",
                                              "{Down}", "{Down}", "", "1", "7", "5.5", "-4", "", ""});

// A column is named by a piece of the prompt or by # and the entry's position. #6 in the first
// table is the first current frequency, whose prompt occurs twice, so 3 replaces the 2 and the
// closing -1 stays. List choices count as entries: #3 after choice 2 and X1 is Y1. [back] 1
// withdraws the 9 given before it, so it takes no position. In the last case N = 1 leaves one
// equation, 2x = 8, and the stored answers for the others go unused.
const std::vector<Case> kCases = {
    {"filter orders with a plot",
     "menu 3: Расчет порядков и кривых ослабления разных фильтров\n"
     "Введите граничную частоту полосы пропускания (кГц) f2=? 1\n"
     "граничную частоту полосы непропускания (кГц) f3=? 2\n"
     "неравномерность ослабления в полосе пропускания (дБ) ДЕЛЬТА А=? 1\n"
     "минимальное ослабление в полосе непропускания (дБ) Amin=? 40\n"
     "Нужен расчтет характеристики ослабления (Да-1, Нет-0)? 1\n"
     "Введите текущую частоту (кГц) f=? 2\n"
     "Введите текущую частоту (кГц) f=? -1\n"
     "Построить график (Да-1, Нет-0)? 1\n"
     "Введите (дБ) Amax=? 50\n"
     "Введите (дБ) Amax=? 0\n"
     "ФНЧ - Чебышева (Да-1)? 0\n"
     "Повторить синтез (Да-1, Нет-0)? 0\n",
     "variant,f2,Amin,#6\nA,1.5,30,3\n",
     keys({"{Home}", "{Down}", "{Down}", "", "1.5", "2", "1", "30", "1", "3", "-1", "1", "50", "0", "0", "0", "0"})},
    {"complex numbers through selection lists",
     "menu 7: Действия с комплексными числами\n"
     "[list] 2  Вычитание Z1-Z2\n"
     "Введите действительную часть X1=? 1\n"
     "Введите мнимую часть Y1=? 9\n"
     "[back] 1\n"
     "Введите мнимую часть Y1=? 2\n"
     "Введите действительную часть X2=? 3\n"
     "Введите мнимую часть Y2=? -4\n"
     "[list] 0  Закончить\n"
     "[list] 0  Выход\n",
     "#3;X2\n7;5,5\n", kComplexByHand},
    {"complex numbers with the list choices given by number alone",
     "menu 7: x\n[list] 2\nВведите действительную часть X1=? 1\nВведите мнимую часть Y1=? 2\n"
     "Введите действительную часть X2=? 3\nВведите мнимую часть Y2=? -4\n[list] 0\n[list] 0\n",
     "#3;X2\n7;5,5\n", kComplexByHand},
    {"linear system with fewer equations than the session answered",
     "menu 2: Решение системы линейных алгебраических уравнений\n"
     "Система с комплексными коэффициентами (Да-1, Нет-0)? 0\n"
     "Введите число уравнений (N<=10), N=? 2\n"
     "Введите A( 1 , 1 )=? 2\n"
     "Введите A( 1 , 2 )=? 1\n"
     "Введите B( 1 )=? 5\n"
     "Все правильно (Да-1, Нет-0)? 1\n"
     "Введите A( 2 , 1 )=? 1\n"
     "Введите A( 2 , 2 )=? -1\n"
     "Введите B( 2 )=? 1\n"
     "Все правильно (Да-1, Нет-0)? 1\n"
     "ПОВТОРИТЬ (Да-1, Нет-0)? 0\n",
     "N,B( 1 )\n1,8\n",
     // the prompts of the second equation do not come: the answers go where the prompts do
     keys({"{Home}", "{Down}", "", "0", "1", "2", "8", "1", "0"})},
};

}  // namespace

TEST(Variants, ReplayGivesWhatTypingTheRowByHandGives) {
    for (const Case& c : kCases) {
        std::string error;
        const auto session = read_session(file(c.session), "circuits", error);
        ASSERT_TRUE(session) << c.what << ": " << error;
        const VariantTable table = read_variants(c.table, *session);
        // errors[0] is read only if the assertion fails, and then there is at least one error.
        ASSERT_TRUE(table.errors.empty()) << c.what << ": " << table.errors[0];
        ASSERT_EQ(table.rows.size(), 1u) << c.what;
        SessionRecord replayed;
        ASSERT_TRUE(replay_variant(circuits::program(), *session, table.rows[0], replayed, error)) << c.what << ": " << error;
        const SessionRecord hand = typed(c.by_hand);
        // The answers are compared as well as the results, since a different dialogue could still
        // end in equal numbers.
        EXPECT_EQ(answers(replayed), answers(hand)) << c.what;
        EXPECT_EQ(results(replayed), results(hand)) << c.what;
        // Two empty lists would be equal, so the comparison above counts only if results were
        // recorded.
        EXPECT_FALSE(results(hand).empty()) << c.what;
        ASSERT_EQ(replayed.runs.size(), 1u) << c.what;
        // The replay must reach the calculator's own end and not stop at a prompt without an
        // answer.
        EXPECT_TRUE(replayed.runs[0].finished) << c.what;
    }
}

TEST(Variants, TableErrorsNameTheirLines) {
    std::string error;
    // This session has two entries, f2 as #1 and Amin as #2, and the tables below are matched
    // against them.
    const auto session = read_session(file("menu 1: x\nВведите f2=? 1\nВведите Amin=? 2\n"), "circuits", error);
    ASSERT_TRUE(session) << error;
    struct Want {
        const char* table;
        std::size_t rows;
        std::vector<std::string> errors;
    };
    // A leading byte order mark is skipped; its literal is split because the f2 after it would be
    // read as more hex digits of \xBF. An unknown column is reported but the other columns still
    // count, while a bad number or a surplus cell costs the whole row. So the third table keeps A
    // and C: B has x for a number, the blank line is passed over, and the quoted "2" is a plain 2.
    const std::vector<Want> cases = {
        {"f2,Amin\n1,2\n3,4\n", 2, {}},
        {"\xEF\xBB\xBF" "f2;Amin\r\n1,5;2\r\n", 1, {}},
        {"вариант,f2,Q\nA,1,2\nB,x,3\n\nC,\"2\",1\n", 2,
         {"line 1: 'Q' names no entry of the session", "line 3: 'x' is not a number"}},
        {"#2,#3\n1,2\n", 1, {"line 1: '#3': the session has no such entry"}},
        {"f2\n1,2\n", 0, {"line 2: more cells than the header names"}},
    };
    for (const Want& w : cases) {
        const VariantTable t = read_variants(w.table, *session);
        EXPECT_EQ(t.rows.size(), w.rows) << w.table;
        EXPECT_EQ(t.errors, w.errors) << w.table;
    }
    const VariantTable comma = read_variants("\xEF\xBB\xBF" "f2;Amin\r\n1,5;2\r\n", *session);
    ASSERT_EQ(comma.rows.size(), 1u);
    ASSERT_EQ(comma.rows[0].values.size(), 2u);
    // With semicolons between the cells the comma is a decimal sign, and the value is stored with
    // a point.
    EXPECT_EQ(comma.rows[0].values[0].value, "1.5");
    const VariantTable named = read_variants("вариант,f2,Q\nA,1,2\nB,x,3\n\nC,\"2\",1\n", *session);
    ASSERT_EQ(named.rows.size(), 2u);
    EXPECT_EQ(named.rows[1].name, "C");
    // The blank line is counted although it gives no row, so the line number agrees with the table
    // as the user sees it.
    EXPECT_EQ(named.rows[1].line, 5);
}

// Only a session file of the program is replayed, and all of it: a line not understood is named
// rather than leaving the rest of the session out.
TEST(Variants, SessionFilesThatCannotBeReplayed) {
    struct Want {
        // The complete text of the file, heading included, because two of the cases are about the
        // heading itself.
        std::string text;
        std::string error;
    };
    const std::vector<Want> cases = {
        {"[3] x\nВведите f2=? 1\n", "not a session"},
        {session_file_heading("lines") + "\nmenu 1: x\n", "lines"},
        {file("menu 1: x\nВведите f2=? 1\nчто-то\nВведите Amin=? 2\n"), "line 4: not a line of a session file"},
        {file("Введите f2=? 1\n"), "line 2: not a line of a session file"},
        {file("menu 17: x\n"), "line 2: not a line of a session file"},
    };
    for (const Want& w : cases) {
        std::string error;
        EXPECT_FALSE(read_session(w.text, "circuits", error)) << w.text;
        EXPECT_EQ(error, w.error) << w.text;
    }
    // a last line without its line break is still read
    std::string error;
    const auto cut = read_session(file("menu 1: x\nВведите f2=? 1"), "circuits", error);
    ASSERT_TRUE(cut) << error;
    ASSERT_EQ(cut->size(), 1u);
    // The single entry shows that the cut line was taken in as an answer and not dropped.
    ASSERT_EQ((*cut)[0].entries.size(), 1u);
    EXPECT_EQ((*cut)[0].entries[0].answer, "1");
}
