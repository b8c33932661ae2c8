// The short reference: the standard rectangular waveguides and the permittivity of common dielectrics,
// one table a screen, each kept until a key is pressed.
#include "lines/calculators.hpp"

namespace lines {
namespace {

// The text views string literals, which last for the whole run, so rows can be constant data with
// nothing to free.
struct Row {
    int bg;  // the rows alternate backgrounds so they are easy to follow
    std::string_view text;
};

// Background 4 marks the heading, 2 and 3 the data rows. The numbers are display text with decimal
// commas and no calculation reads them. Keep each row the same width in characters, not in bytes,
// or the right frame goes crooked.
constexpr Row kWaveguides[] = {
    {4, "┌──────────────────────────────────────────────────────┐"},
    {4, "│      Размеры прямоугольных волноводов принятые в     │"},
    {4, "│       отечественной радиоизмерительной технике       │"},
    {4, "│  Внутренние разммеры волновода     Диапазон частот   │"},
    {4, "│             (axb), мм                    ГГц         │"},
    {2, "│             1,6 x 0,8              118,1  - 178,4    │"},
    {3, "│             2,4 x 1,2               78,3  - 118,1    │"},
    {2, "│             3,6 x 1,8               53,6  -  78,3    │"},
    {3, "│             5,2 x 2,6               37,5  -  53,6    │"},
    {2, "│             7,2 x 3,4               25,95 -  37,5    │"},
    {3, "│              11 x 5,5               17,44 -  25,95   │"},
    {2, "│              13 x 6,5               14,71 -  21,43   │"},
    {3, "│              16 x 8,0               12,05 -  17,44   │"},
    {2, "│              19 x 9,5                9,93 -  14,71   │"},
    {3, "│              23 x 10                 8,24 -  12,05   │"},
    {2, "│            28,5 x 12,6               6,85 -   9,93   │"},
    {3, "│              35 x 15                 5,64 -   8,24   │"},
    {2, "│              40 x 20                 4,8  -   6,85   │"},
    {3, "│              48 x 20                 3,94 -   5,64   │"},
    {2, "│              58 x 25                 3,20 -   4,80   │"},
    {3, "│              72 x 34                 2,59 -   3,94   │"},
    {2, "│              90 x 45                 2,14 -   3,20   │"},
    {3, "│             110 x 55                 1,72 -   2,59   │"},
    {3, "└──────────────────────────────────────────────────────┘"},
};

// Has 24 rows like the table above, 23 printed with a line break and the last without. A longer
// table needs a taller screen to stay whole. A material with a spread of values shows both ends,
// as 4,4 - 5,4 does.
constexpr Row kDielectrics[] = {
    {4, "┌──────────────────────────────────────────────────────┐"},
    {4, "│        Диэлектрическая проницаемость материала Er    │"},
    {4, "│      Материал                            Еr          │"},
    {3, "│                                                      │"},
    {2, "│             Воздух                       1,0         │"},
    {3, "│             Бакалит                  4,4  -  5,4     │"},
    {2, "│             Ацетилцеллюлоза          3,3  -  9,9     │"},
    {3, "│             Формика                  4,6  -  4,9     │"},
    {2, "│             Оконное стекло           7,6  -  8,0     │"},
    {3, "│             Стекло пирекс                4,8         │"},
    {2, "│             Слюда                        5,4         │"},
    {3, "│             Бумага                       3,0         │"},
    {2, "│             Плексиглас                   2,8         │"},
    {3, "│             Полиэтилен                   2,3         │"},
    {2, "│             Полистирол                   2,6         │"},
    {3, "│             Фарфор                   5,1  -   5,9    │"},
    {2, "│             Кварц                         3,8        │"},
    {3, "│             Тефлон                        2,1        │"},
    {2, "│     Полиэтиленовая шайба                  1,13       │"},
    {3, "│     Полиэтиленовая спираль                1,1        │"},
    {2, "│     Баллонно-полиэтиленовая               1,22       │"},
    {3, "│     Пористо-полиэтиленовая                1,5        │"},
    {2, "│     Кордельно-стирофлексная               1,19       │"},
    {3, "└──────────────────────────────────────────────────────┘"},
};

// The bottom frame goes without a line break, so the table never scrolls and the cursor waits at its end.
template <std::size_t N>
void show_table(Console& con, const Row (&rows)[N]) {
    // Clears what the previous table or the menu left, since the rows cover just their own width.
    con.cls();
    // Stops one short of the end, as the last row is written separately: N = 24 prints rows 0 to
    // 22. N comes from the array reference, so a table can grow without a count to update; passing
    // a plain pointer would lose it.
    for (std::size_t i = 0; i + 1 < N; ++i) {
        con.color(15, rows[i].bg);
        con.print(rows[i].text);
    }
    // The last row has its own background, so the colour is set once more instead of relying on
    // the row before it.
    con.color(15, rows[N - 1].bg);
    con.write(rows[N - 1].text);
    // Back to 7 on 0 before the wait, so whatever is written after the key does not inherit the
    // table's colours.
    con.color(7, 0);
    // Without this pause the second table's cls would wipe the first one at once, and the second
    // would give way to the caller's screen.
    con.wait_key();
}

}  // namespace

// Shows the tables in a fixed order and returns after the second key. There are no entries, so
// there is no repeat question and no early way out.
void reference_tables(Console& con) {
    show_table(con, kWaveguides);
    show_table(con, kDielectrics);
}

}  // namespace lines
