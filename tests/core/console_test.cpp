// The console's writes, prompts and colour rules, driven through the scripted front-end.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "shell/menu.hpp"
#include "shell/scripted.hpp"
#include "shell/transcript.hpp"

#include <tuple>

namespace {

// The count must not be negative: the cast would turn it into a huge size.
std::string repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

}  // namespace

// A number that is not negative gets a blank in the place of its sign, and each number is followed
// by a blank. So 0.5 is written as " .5 " and, with the blank that opens " Гн", two blanks stand
// before the unit. The minus of -2.5 takes the sign's place.
TEST(ConsoleWrite, NumbersHaveSignPlaceAndTrailingBlank) {
    Session s;
    s.run([](Console& c) { c.print("L=", 0.5, " Гн"); c.print("X(", 3, ")=", -2.5); });
    EXPECT_EQ(s.row(1), "L= .5  Гн");
    EXPECT_EQ(s.row(2), "X( 3 )=-2.5");
    EXPECT_EQ(s.con.machine().row, 3);
}

// 75 characters plus 10 would end at column 85, so the number moves down whole and row 1 keeps
// only its 75 letters. The trailing blank is written too, but row() does not show it.
TEST(ConsoleWrite, ItemThatWouldCrossColumn80StartsOnNextRow) {
    Session s;
    s.run([](Console& c) {
        c.write(repeat('a', 75));
        c.write(123456.5);  // " 123456.5 " is 10 characters: it cannot end at column 80
    });
    EXPECT_EQ(s.row(1), repeat('a', 75));
    EXPECT_EQ(s.row(2), " 123456.5");
}

// An item of 90 characters fits on no row, so it is not moved down first: it fills the 78 columns
// left after "xx" and continues with 12 on the next row.
TEST(ConsoleWrite, ItemLongerThanARowIsSplit) {
    Session s;
    s.run([](Console& c) { c.write("xx"); c.write(repeat('b', 90)); });
    EXPECT_EQ(s.row(1), "xx" + repeat('b', 78));
    EXPECT_EQ(s.row(2), repeat('b', 12));
}

// Filling column 80 and the line break that follows must not count as two moves, or "next" would
// land on row 3.
TEST(ConsoleWrite, ExactlyEightyCharactersThenLineBreakMovesOneRow) {
    Session s;
    s.run([](Console& c) { c.print(repeat('c', 80)); c.print("next"); });
    EXPECT_EQ(s.row(2), "next");
}

TEST(ConsoleWrite, CommaZones) {
    // After `lead` characters the cursor stands in column lead + 1. With 13 it is in column 14 and
    // moves to 15; with 14 it is already at the start of a zone and goes on to the next, 29. With
    // 56 it is in column 57, and the comma breaks the line.
    struct Case { int lead; int next_col; int next_row; };
    // zone starts 1, 15, 29, 43, 57; from column 57 on a comma breaks the line
    for (Case k : {Case{1, 15, 1}, Case{13, 15, 1}, Case{14, 29, 1}, Case{55, 57, 1}, Case{56, 1, 2},
                   Case{59, 1, 2}}) {
        Session s;
        s.run([&](Console& c) { c.write(repeat('z', k.lead)); c.write(zone); });
        EXPECT_EQ(s.con.machine().col, k.next_col) << "after " << k.lead << " characters";
        EXPECT_EQ(s.con.machine().row, k.next_row) << "after " << k.lead << " characters";
    }
}

TEST(ConsoleWrite, TabRules) {
    // The target must lie to the right of the cursor, otherwise it is taken on the next row: 3
    // characters leave column 4, so 5 is reached on row 1, while 4 characters leave column 5
    // itself and 5 is taken on row 2. Beyond 80 the width is subtracted: 85 gives 5, and 160 gives
    // 80, not 0. Both 0 and 300 act as column 1, which from column 1 means the next row.
    struct Case { int lead; double n; int col; int row; };
    for (Case k : {Case{0, 49, 49, 1}, Case{10, 5, 5, 2}, Case{3, 5, 5, 1}, Case{4, 5, 5, 2}, Case{4, 4, 4, 2},
                   Case{0, 85, 5, 1}, Case{0, 0, 1, 2}, Case{0, 300, 1, 2}, Case{0, 160, 80, 1}}) {
        Session s;
        s.run([&](Console& c) { c.write(repeat('t', k.lead)); c.write(tab(k.n)); });
        EXPECT_EQ(s.con.machine().col, k.col) << "TAB(" << k.n << ") after " << k.lead;
        EXPECT_EQ(s.con.machine().row, k.row) << "TAB(" << k.n << ") after " << k.lead;
    }
}

TEST(ConsoleWrite, LineBreakOnRow25Scrolls) {
    Session s;
    s.run([](Console& c) {
        for (int i = 1; i <= 26; ++i) c.print("line", i);
    });
    EXPECT_EQ(s.row(1), "line 3");
    EXPECT_EQ(s.row(24), "line 26");
    EXPECT_EQ(s.row(25), "");
    EXPECT_EQ(s.con.machine().row, 25);
}

TEST(ConsoleWrite, PictureItemsFormatTheFollowingNumbers) {
    Session s;
    s.run([](Console& c) {
        // The field is 10 characters wide, so 2.500 gets five blanks before it. The text after the
        // field is written along with the number.
        c.print(picture("######.### нГн "), 2.5);
        // One picture serves all three numbers, and its surrounding blanks are repeated for each.
        // A minus takes up one of the digit places: -3 fills the field as "-3.00".
        c.print("a", picture(" ##.## "), 1, 2.345, -3);
    });
    EXPECT_EQ(s.row(1), "     2.500 нГн");
    EXPECT_EQ(s.row(2), "a  1.00   2.35  -3.00");
}

// A cell keeps the colours that were current when it was written, so x, y and z differ although
// the colour changes come in between. An empty first argument leaves the foreground as it is.
TEST(ConsoleColours, CellsTakeCurrentColoursAndClearFillsBackground) {
    Session s;
    s.run([](Console& c) {
        c.color(15, 11);
        c.cls();
        c.print("x");
        c.color(10);        // background kept
        c.write("y");
        c.color({}, 0);     // foreground kept
        c.write("z");
    });
    EXPECT_EQ(s.cell(25, 80).bg, 11);  // cleared in 15 on 11: shown cyan (low three bits: 3)
    EXPECT_EQ(s.cell(1, 1).fg, 15);
    EXPECT_EQ(s.cell(2, 1).fg, 10);
    EXPECT_EQ(s.cell(2, 1).bg, 11);
    EXPECT_EQ(s.cell(2, 2).fg, 10);
    EXPECT_EQ(s.cell(2, 2).bg, 0);
}

TEST(ConsoleColours, OutOfRangeColourOrCursorStopsWithCode5) {
    // Each call is just past one limit: colours run from 0 to 31 and 0 to 15, rows from 1 to 25,
    // columns from 1 to 80.
    const std::function<void(Console&)> bad[] = {
        [](Console& c) { c.color(32); },      [](Console& c) { c.color({}, 16); },
        [](Console& c) { c.color(-1); },      [](Console& c) { c.locate(26, 1); },
        [](Console& c) { c.locate(1, 81); },  [](Console& c) { c.locate(0, 1); },
    };
    for (const auto& f : bad) {
        Session s;
        EXPECT_EQ(s.run(f).code, 5);
    }
    // The largest allowed values must pass, which pins the limits from the inside as well.
    Session ok;
    EXPECT_EQ(ok.run([](Console& c) { c.color(31, 15); c.locate(25, 80); }).end, End::Returned);
}

TEST(ConsoleFaults, ErrorStopLine) {
    Session s;
    s.con.module = 7;
    // The divisor is a Real variable, so the division goes through Real's own operator, which
    // stops the run before the second print writes anything. "x" is on row 1 and the message on
    // row 3, with row 2 left blank between them.
    const auto r = s.run([](Console& c) { c.print("x"); Real z = 0; c.print(Real(1) / z); });
    EXPECT_EQ(r.code, 11);
    EXPECT_EQ(s.row(3), "Error 11  at pgm-ctr: 7");
    EXPECT_EQ(s.con.machine().row_text(3, false).substr(0, 24), "Error 11  at pgm-ctr: 7 ");
}

TEST(ConsoleFaults, SquareRootOfNegativeStopsWith5) {
    Session s;
    // The fault comes from the arithmetic itself: nothing is written and the result is thrown
    // away.
    EXPECT_EQ(s.run([](Console&) { (void)sqrt(Real(-1)); }).code, 5);
}

TEST(EntryPrompt, AnswersAndEcho) {
    struct Case { const char* typed; double value; };
    // The number at the start of the answer counts and the rest is ignored, so "7x" is 7. An
    // answer without a number is 0. An exponent without digits spoils the whole number: "5E" is 0,
    // not 5. A comma works as the decimal point.
    for (Case k : {Case{"", 0}, Case{"abc", 0}, Case{"7x", 7}, Case{"12", 12}, Case{"-3.5e2", -350},
                   Case{"1,5", 1.5}, Case{"-0,5", -0.5}, Case{"5E", 0}}) {
        Session s;
        s.script.answer(k.typed);
        // A value no case expects, so an answer of 0 proves that the prompt really returned it.
        Real got = -99;
        s.run([&](Console& c) { got = c.ask(" B="); });
        EXPECT_EQ(got, k.value) << "answer \"" << k.typed << "\"";
        // An empty answer would leave " B=? " with a blank at the end, which row() does not show,
        // so trailing blanks are cut from the expected text too.
        std::string shown = std::string(" B=? ") + k.typed;
        while (shown.back() == ' ') shown.pop_back();
        EXPECT_EQ(s.row(1), shown);
        EXPECT_EQ(s.con.machine().row, 2);
        EXPECT_EQ(s.con.machine().col, 1);
    }
}

TEST(EntryPrompt, EditingKeys) {
    Session s;
    // Typing replaces the character under the cursor: "12" becomes "1", then "15", and after Left
    // the 7 overwrites the 5 to give "17". Up changes nothing here, and Enter takes the whole line
    // wherever the cursor stands.
    s.script.type("12").key(keys::Backspace).type("5").key(keys::Left).type("7")
        .key(keys::Up).key(keys::F(1)).type("9").key(keys::Enter);  // the key after F1 only closes the help
    Real got = 0;
    s.run([&](Console& c) { got = c.ask("N="); });
    EXPECT_EQ(got, 17);
    EXPECT_EQ(s.row(1), "N=? 17");

    Session e;
    // Esc empties the line without ending the entry, so only the 4 typed after it counts.
    e.script.type("999").key(keys::Esc).type("4").key(keys::Enter);
    e.run([&](Console& c) { got = c.ask("N="); });
    EXPECT_EQ(got, 4);
    EXPECT_EQ(e.row(1), "N=? 4");
}

TEST(EntryPrompt, ControlsThatActOnTheReaderBecomeBlanks) {
    // C0 controls are not taken at all; C1 controls and bidi overrides and isolates are taken as
    // blanks, on the screen and in the answer; letters around them stay as typed.
    Session s;
    // By piece: "a" loses both controls; two blanks come before "[2J", so no escape sequence is
    // left; Ж gets a blank on each side; two blanks follow z. The no-break space is not a control
    // and stays.
    s.script.type("a\x01\x1f").type("\u0085\u009b[2J").type("\u202eЖ\u2066").type("z\u2069\u202a")
        .type("\u00a0é").key(keys::Enter);
    std::string got;
    s.run([&](Console& c) { got = c.ask_text("T"); });
    EXPECT_EQ(got, "a  [2J Ж z  \u00a0é");
    // What is shown and what is returned must agree, so that a reader sees exactly the answer that
    // was taken.
    EXPECT_EQ(s.row(1), "T? " + got);
}

TEST(EntryPrompt, LineHoldsAtMost255Characters) {
    Session s;
    s.script.type(repeat('1', 300)).key(keys::Enter);
    s.run([](Console& c) { (void)c.ask(""); });
    std::string all;
    // The prompt "? " and 255 digits make 257 characters: three full rows and 17 more. The last 45
    // of the 300 typed are dropped.
    for (int r = 1; r <= 4; ++r) all += s.row(r);
    EXPECT_EQ(all, "? " + repeat('1', 255));
}

TEST(EntryPrompt, SeveralNumbersOnOneLine) {
    Session s;
    // Blanks after a comma are allowed and do not produce an extra value.
    s.script.answer("30, 60,60");
    std::vector<Real> v;
    s.run([&](Console& c) { v = c.ask_numbers("F(Г,М,С)=", 3); });
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0], 30);
    EXPECT_EQ(v[1], 60);
    EXPECT_EQ(v[2], 60);

    // where a line holds several numbers the comma separates them
    Session list;
    // The same text is 1.5 for ask(). Here it gives 1 and 5, and the third number, which was not
    // typed, is filled with 0.
    list.script.answer("1,5");
    list.run([&](Console& c) { v = c.ask_numbers("F(Г,М,С)=", 3); });
    EXPECT_EQ(v, (std::vector<Real>{1, 5, 0}));
}

TEST(EntryPrompt, YesRules) {
    // The expected result under each of the three rules. "2" tells at least one from exactly one,
    // and "0.5" and "-1" tell non-zero from both. "1,0" passes all three because its comma is a
    // decimal point.
    struct Case { const char* typed; bool at_least_one, exactly_one, non_zero; };
    for (Case k : {Case{"1", true, true, true}, Case{"2", true, false, true}, Case{"0.5", false, false, true},
                   Case{"-1", false, false, true}, Case{"", false, false, false}, Case{"0", false, false, false},
                   Case{"0,5", false, false, true}, Case{"1,0", true, true, true}}) {
        for (auto [rule, want] : {std::pair{Yes::AtLeastOne, k.at_least_one}, std::pair{Yes::ExactlyOne, k.exactly_one},
                                  std::pair{Yes::NonZero, k.non_zero}}) {
            Session s;
            s.script.answer(k.typed);
            // Starts as the opposite of the expected result, so a prompt that never returned could
            // not pass by chance.
            bool got = !want;
            const Yes r = rule;  // a structured binding cannot be captured before clang 16
            s.run([&](Console& c) { got = c.yes(" Повторить (Да-1, Нет-0)", r); });
            EXPECT_EQ(got, want) << "answer \"" << k.typed << "\"";
        }
    }
}

TEST(Pages, ClearingAWrittenPageHandsItOn) {
    Session s;
    s.run([](Console& c) {
        c.cls();          // nothing written yet: no page
        c.print("one");
        c.cls();
        c.cls();
        c.print("two");
    });
    // Only the clear after "one" hands on a page: the one right after it finds an empty screen,
    // and "two" is never cleared, so it is still on the machine.
    ASSERT_EQ(s.script.pages.size(), 1u);
    EXPECT_EQ(s.script.pages[0].substr(0, 4), "one\n");
    EXPECT_EQ(s.row(1), "two");
}

// What a listener hears of a dialogue: the prompt as its row shows it before the answer (text written
// before an empty prompt included), the answer as typed, and the kind of entry.
TEST(ConsoleDialogue, EntriesAreHeardWithTheirPromptsAndAnswers) {
    // Copies each entry, so that the whole dialogue can be compared after the run.
    struct Heard : DialogueListener {
        std::vector<Entry> entries;
        void entry(const Entry& e) override { entries.push_back(e); }
    } heard;
    Session s;
    s.con.listen(heard);
    s.script.answers({"1,5", "3 4", "1", "текст"});
    s.run([](Console& con) {
        con.ask(" Введите f2=");
        // The label is written in pieces and the prompt itself is empty, so the listener has to
        // get the label from the row, with the number's blanks inside: "B( 2 )=".
        con.write("  Введите B(", 2, ")=");
        con.ask_numbers("", 2);
        con.yes(" Повторить (Да-1, Нет-0)", Yes::AtLeastOne);
        con.ask_text("Имя");
    });
    ASSERT_EQ(heard.entries.size(), 4u);
    // Prompts are heard without their leading blanks and without the "? " added on the screen.
    // Answers are the typed text, so "1,5" keeps its comma.
    const std::vector<std::tuple<Entry::Kind, std::string, std::string>> want = {
        {Entry::Kind::Number, "Введите f2=", "1,5"},
        {Entry::Kind::Numbers, "Введите B( 2 )=", "3 4"},
        {Entry::Kind::YesNo, "Повторить (Да-1, Нет-0)", "1"},
        {Entry::Kind::Text, "Имя", "текст"},
    };
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(heard.entries[i].kind, std::get<0>(want[i])) << i;
        EXPECT_EQ(heard.entries[i].prompt, std::get<1>(want[i])) << i;
        EXPECT_EQ(heard.entries[i].answer, std::get<2>(want[i])) << i;
    }
}

// Every number a calculator writes is heard with the text before it on its row: indices inside a
// parenthesis belong to the label, a complex number is one result, the text right after a number
// that names nothing is its unit, and answers typed at prompts are entries, not results.
TEST(ConsoleDialogue, NumbersAreHeardAsResultsWithTheirLabels) {
    // Keeps two records: the results for a check field by field, and one common order of entries
    // and results to show how they interleave.
    struct Heard : DialogueListener {
        std::vector<std::string> order;
        std::vector<Result> results;
        void entry(const Entry& e) override { order.push_back("entry " + e.prompt); }
        void result(const Result& r) override {
            order.push_back("result " + r.label);
            results.push_back(r);
        }
    } heard;
    Session s;
    s.con.listen(heard);
    s.script.answers({"12", "0"});
    s.run([](Console& con) {
        con.print("        N=", 5, "   n=", 2.5);
        // The 1 stands inside a parenthesis, so it joins the label and is not a result. The comma
        // zone ends the first result, so "Гн" stays its unit and does not run into the label "A=".
        con.print("X(", 1, ")=", -0.25, " Гн", zone, "A=", 3, " дБ");
        con.print(" Z( 2 )=", 1.5, "+J*", -2, " Ом");
        // An imaginary part of 0 is still reported, which keeps a complex number apart from a real
        // one.
        con.print(" S(", 1, ",", 2, ")=", 1, "+j*", 0);
        con.write("Введите B(", 3, ")=");
        con.ask("");
        // Both numbers use the same picture, so both take their label and unit from the text
        // around its field.
        con.print(picture(" L=###.## мкГн "), 2.5, 7);
        // "градус. " has already been used as the unit of 10, so it is not used again as a label:
        // 20 is heard with an empty one.
        con.print("F=", 10, "градус. ", 20, " минут");
        con.yes(" Повторить (Да-1, Нет-0)", Yes::AtLeastOne);
    });
    struct Want {
        std::string label, text;
        double value;
        std::optional<double> im;
        std::string unit;
    };
    const std::vector<Want> want = {
        {"N=", "5", 5, {}, ""},
        {"n=", "2.5", 2.5, {}, ""},
        {"X( 1 )=", "-.25", -0.25, {}, "Гн"},
        {"A=", "3", 3, {}, "дБ"},
        {"Z( 2 )=", "1.5", 1.5, -2, "Ом"},
        {"S( 1 , 2 )=", "1", 1, 0, ""},
        {"L=", "2.50", 2.5, {}, "мкГн"},
        {"L=", "7.00", 7, {}, "мкГн"},
        {"F=", "10", 10, {}, "градус."},
        {"", "20", 20, {}, "минут"},
    };
    // Guards the loop and the fixed positions below, which would read past the end if results were
    // missing.
    ASSERT_EQ(heard.results.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        const Result& r = heard.results[i];
        EXPECT_EQ(r.label, want[i].label) << i;
        EXPECT_EQ(r.text, want[i].text) << i;
        EXPECT_EQ(r.value, want[i].value) << i;
        EXPECT_EQ(r.im, want[i].im) << i;
        EXPECT_EQ(r.unit, want[i].unit) << i;
    }
    EXPECT_EQ(heard.results[4].im_text, "-2");
    // the entry comes where it was made, after the results before it
    const std::vector<std::string> around = {"result S( 1 , 2 )=", "entry Введите B( 3 )=", "result L="};
    // Positions 5 to 7 of the common order: six results come first, numbered 0 to 5, then the
    // entry at B( 3 )=, then the first number of the picture.
    EXPECT_EQ(std::vector<std::string>(heard.order.begin() + 5, heard.order.begin() + 8), around);}

// A dialogue with a loop: N, then N values, then the repeat prompt.
void count_and_values(Console& con) {
    // The answer decides how many prompts follow, so changing it after going back alters the rest
    // of the dialogue.
    const Real n = con.ask("N=");
    for (int i = 1; i <= n; ++i) con.ask("X(" + std::to_string(i) + ")=");
    con.yes(" Повторить (Да-1, Нет-0)", Yes::AtLeastOne);
}

// Writes entries and steps back into one list, so their order can be checked together.
struct Heard : DialogueListener {
    std::vector<std::string> said;
    void entry(const Entry& e) override { said.push_back(e.prompt + " " + e.answer); }
    void taken_back(int n) override { said.push_back("back " + std::to_string(n)); }
};

TEST(GoingBack, PreFillsThePromptsAskedBeforeAndStartsTheNewOnesEmpty) {
    // each session types a little further into the same dialogue
    const auto played = [](int upto, Heard* heard = nullptr) {
        auto s = std::make_unique<Session>();
        if (heard) s->con.listen(*heard);
        s->script.answers({"3", "10", "20", "30"});
        // The four answers lead to the repeat prompt. From there four steps up pass X(3), X(2) and
        // X(1) and end at N.
        s->script.key(keys::Up, 4);  // back to N
        // Backspace removes the old 3, which shows that the former answer can be edited. Each Down
        // then accepts a kept value, so three of them lead from X(1) to X(4).
        if (upto > 0) s->script.key(keys::Up).key(keys::Backspace).answer("4").key(keys::Down, 3);
        if (upto > 1) s->script.key(keys::Down).answer("40");
        s->run([](Console& c) { run_calculator(c, count_and_values); });
        return s;
    };
    const auto at_n = played(0);
    EXPECT_EQ(at_n->row(1), "N=? 3");  // the screen as it was then, the answer ready to edit
    EXPECT_EQ(at_n->row(2), "");
    // "N=? 3" takes five columns, so the cursor waits after the old answer and not at its start.
    EXPECT_EQ(at_n->con.machine().col, 6);

    // Up at the first entry does nothing; the three values asked before are kept with Down
    const auto at_new = played(1);
    EXPECT_EQ(at_new->row(4), "X(3)=? 30");
    EXPECT_EQ(at_new->row(5), "X(4)=?");  // not asked before: empty
    EXPECT_EQ(at_new->con.machine().col, 8);

    Heard heard;
    const auto done = played(2, &heard);  // Down at an empty prompt does nothing
    EXPECT_EQ(done->row(5), "X(4)=? 40");
    EXPECT_EQ(done->row(6), " Повторить (Да-1, Нет-0)?");
    // Each step up that moved is heard as one "back 1"; the extra Up at N is not heard. Values
    // accepted with Down are heard again as entries, so a listener that drops what was taken back
    // ends with a complete dialogue. The repeat prompt was never answered and is missing.
    EXPECT_EQ(heard.said, (std::vector<std::string>{"N= 3", "X(1)= 10", "X(2)= 20", "X(3)= 30", "back 1", "back 1", "back 1", "back 1", "N= 4",
                                                    "X(1)= 10", "X(2)= 20", "X(3)= 30", "X(4)= 40"}));
}

TEST(GoingBack, UpDoesNothingOutsideARun) {
    Session s;
    // The prompt is reached without run_calculator, so there is no earlier entry to return to. Up
    // must leave both the text and the cursor alone, and the 6 follows the 5.
    s.script.type("5").key(keys::Up).type("6").key(keys::Enter);
    Real got = 0;
    s.run([&](Console& c) { got = c.ask("N="); });
    EXPECT_EQ(got, 56);
}

TEST(KeyHelp, ShowsOverTheScreenUntilTheNextKeyWhichDoesNothingElse) {
    // Stores the screen each time a key is awaited, before the key acts. This is the way to see
    // the help, which is gone again once the run has ended.
    struct Seen : Script {
        std::vector<std::string> screens;
        Key wait_key(const Machine& m) override {
            screens.push_back(m.page_text());
            return Script::wait_key(m);
        }
    } seen;
    Console con(seen);
    con.help_lines = {" F12        снимок экрана"};
    seen.type("5").key(keys::F(1)).key(keys::Esc);
    // The console is used without a Session, so the end of the script arrives here as an
    // exception. It is expected, since no Enter is typed.
    try {
        con.ask("N=");
    } catch (const InputEnded&) {
    }
    // Waits for 5, for F1, for the key that closes the help, and for the one that never comes. The
    // help is therefore on the third screen, index 2.
    ASSERT_EQ(seen.screens.size(), 4u);
    const std::string shown = seen.screens[2];
    EXPECT_NE(shown.find("Вверх      к предыдущему ответу"), std::string::npos);
    EXPECT_NE(shown.find("F12        снимок экрана"), std::string::npos);

    // The same entry without the help gives the screen to compare with. Had Esc also acted on the
    // line, the 5 would be missing.
    Session plain;
    plain.script.type("5");
    plain.run([](Console& c) { c.ask("N="); });

    Session t;
    t.script.type("5").key(keys::F(1)).key(keys::Esc);
    t.run([](Console& c) { c.ask("N="); });
    EXPECT_TRUE(t.con.machine().cells == plain.con.machine().cells);  // restored exactly
    EXPECT_EQ(t.con.machine().col, plain.con.machine().col);
    // Showing and removing the help must not count as finishing a page.
    EXPECT_TRUE(t.script.pages.empty());
}

TEST(GoingBack, RowsScrolledOffAfterGoingBackReachTheTranscript) {
    // results longer than the screen between two entries: going back to the entry above them and
    // changing it writes them anew, every row into the transcript
    struct Recorded : Script {
        Transcript transcript;
        std::string text;
        void page_done(const Machine& m) override { text += transcript.page(m); }
    } dev;
    Console con(dev);
    const auto calc = [](Console& c) {
        c.cls();
        const Real x = c.ask("X=");
        for (int i = 1; i <= 40; ++i) c.print("row ", i, " X=", x);
        c.ask("Y=");
    };
    // Answers X with 1, returns from Y to X, clears the old answer with Esc and enters 2. The 40
    // rows are then written a second time, and 5 ends the calculation at Y.
    dev.answer("1").key(keys::Up).key(keys::Esc).answer("2").answer("5");
    run_calculator(con, calc);
    // The last screen is not followed by a clear, so it is handed on by hand. Without this the
    // final rows would not be in the text.
    dev.page_done(con.machine());
    // 40 rows do not fit on 25, so the first of them are found only if rows are recorded as they
    // scroll off. The doubled blanks come from the blanks around each number.
    for (int i = 1; i <= 40; ++i)
        EXPECT_NE(dev.text.find("row  " + std::to_string(i) + "  X= 2\n"), std::string::npos) << i << "\n" << dev.text;
}

// The key help names F2 only where a calculation offers its drawing.
TEST(KeyHelp, NamesF2WhereADrawingIsOffered) {
    for (const bool offered : {false, true}) {
        struct Seen : Script {
            std::vector<std::string> screens;
            Key wait_key(const Machine& m) override {
                screens.push_back(m.page_text());
                return Script::wait_key(m);
            }
        } seen;
        Console con(seen);
        // The drawing does nothing: that one is offered is enough to change the help.
        if (offered) con.offer([] {});
        seen.key(keys::F(1)).key(keys::Esc);
        try {
            con.ask("N=");
        } catch (const InputEnded&) {
        }
        ASSERT_GE(seen.screens.size(), 2u);
        // Compares presence with `offered`, so the line must appear in one run and be absent in
        // the other. Index 1 is the screen after F1, where the help is open.
        EXPECT_EQ(seen.screens[1].find("F2         круговая диаграмма") != std::string::npos, offered);
    }
}
