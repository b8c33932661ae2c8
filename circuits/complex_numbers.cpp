// Complex numbers: the four operations on Z1 and Z2, rectangular to polar form and back. A result can
// be kept in Z1 or Z2 for the next operation, which then does not ask for that operand.
#include "circuits/calculators.hpp"
#include "circuits/numerics/complex_arithmetic.hpp"
#include "shell/select_list.hpp"

namespace circuits {

namespace {

constexpr SelectLine kOperationLines[] = {
    SelectLine::plain("┌─────────────────────────────────────────────────────┐"),
    SelectLine::plain("│          Действия над комплексными числами          │"),
    SelectLine::plain("│                                                     │"),
    SelectLine::plain("│        Z1=X1+J*Y1 и Z2=X2+J*Y2  где J=SQR(-1)       │"),
    SelectLine::plain("│                                                     │"),
    SelectLine::entry(1, "│     Сложение  Z1+Z2                                 │"),
    SelectLine::entry(2, "│     Вычитание Z1-Z2                                 │"),
    SelectLine::entry(3, "│     Умножение Z1*Z2                                 │"),
    SelectLine::entry(4, "│     Деление   Z1/Z2                                 │"),
    SelectLine::entry(5, "│     A+J*B ==> R*EXP(FI)                             │"),
    SelectLine::entry(6, "│     R*EXP(FI) ==> A+J*B                             │"),
    SelectLine::entry(0, "│     Выход                                           │"),
    SelectLine::plain("└─────────────────────────────────────────────────────┘"),
};
constexpr SelectList kOperations{kOperationLines, 1, 0, 0, 6, {1, 1, false}, 1};

constexpr SelectLine kFollowUpLines[] = {
    SelectLine::entry(1, "  Запомнить результат в Z1    "),
    SelectLine::entry(2, "  Запомнить результат в Z2    "),
    SelectLine::entry(3, "  Повторить                   "),
    SelectLine::entry(0, "  Закончить                   "),
};
constexpr SelectList kFollowUp{kFollowUpLines, 1, 0, 0, 3, {12, 1, true}, 0};

constexpr SelectLine kPhaseUnitLines[] = {
    SelectLine::entry(1, "  F в градусах    "),
    SelectLine::entry(2, "  F в Г,М,С       "),
    SelectLine::entry(3, "  F в радианах    "),
};
constexpr SelectList kPhaseUnits{kPhaseUnitLines, 1, 3, 1, 3, {3, 1, true}, 0};

constexpr int kStoreZ1 = 1, kStoreZ2 = 2, kRepeat = 3, kFinish = 0;
constexpr std::string_view kPlusJ = "+J*";

struct Complex {
    Real re, im;
};

// The degrees-minutes-seconds line; the figures are shown as given.
void print_dms(Console& con, Real d, Real m, Real s) {
    con.print("F=", d, "градус. ", m, " минут ", s, " секунд");
}

// Operands Z1 and Z2, except the one a stored result has just been put into.
void enter_operands(Console& con, int marker, Complex& z1, Complex& z2) {
    con.cls();
    if (marker != kStoreZ1) {
        con.print("Введите комплексное число Z1=X1+J*Y1");
        con.print();
        z1.re = con.ask(" Введите действительную часть X1=");
        z1.im = con.ask(" Введите мнимую часть Y1=");
    }
    if (marker != kStoreZ2) {
        con.print();
        con.print("Введите комплексное число Z2=X2+J*Y2");
        con.print();
        z2.re = con.ask(" Введите действительную часть X2=");
        z2.im = con.ask(" Введите мнимую часть Y2=");
    }
    con.print();
}

Complex arithmetic(Console& con, int operation, const Complex& z1, const Complex& z2) {
    const Real X1 = z1.re, Y1 = z1.im, X2 = z2.re, Y2 = z2.im;
    Complex r;
    std::string_view label;
    switch (operation) {
        case 1:
            label = "Z1+Z2=";
            r = {X2 + X1, Y2 + Y1};
            break;
        case 2:
            label = "Z1-Z2=";
            r = {X1 - X2, Y1 - Y2};
            break;
        case 3:
            label = "Z1*Z2=";
            try {
                r = {X2 * X1 - Y2 * Y1, Y2 * X1 + X2 * Y1};
            } catch (const Fault& fault) {
                if (fault.code != 6) throw;
                // Only where a product of the parts overflows: the same formula on scaled operands.
                numerics::scaled_product(X1, Y1, X2, Y2, r.re, r.im);
            }
            break;
        default:
            label = "Z1/Z2=";
            // Smith's division only where a square or product of the formula leaves the doubles.
            if (numerics::quotient_leaves_range(X1, Y1, X2, Y2)) {
                numerics::smith_quotient(X1, Y1, X2, Y2, r.re, r.im);
                break;
            }
            r.re = (X2 * X1 + Y2 * Y1) / (X2 * X2 + Y2 * Y2);
            r.im = (Y1 * X2 - X1 * Y2) / (X2 * X2 + Y2 * Y2);
            break;
    }
    con.color(10);
    con.print(label, r.re, kPlusJ, r.im);
    return r;
}

// A+J*B to modulus and phase; the result is the entered number itself.
Complex to_polar(Console& con) {
    con.cls();
    con.print();
    const Real A = con.ask(" Введите действительную часть A=");
    const Real B = con.ask(" Введите мнимую часть B=");
    con.print();
    // hypot only where a square leaves the doubles.
    const Real R = numerics::modulus_leaves_range(A, B) ? numerics::modulus(A, B) : sqrt(A * A + B * B);
    con.color(10);
    if (A == 0 && B == 0) {
        con.print(" R=0, F=Любое");
        return {A, B};
    }
    Real F;
    if (A == 0 && B > 0) {
        F = 90;
    } else if (A == 0 && B < 0) {
        F = -90;
    } else {
        // The angle without the ratio only where B/A overflows.
        const Real F0 = (numerics::ratio_overflows(A, B) ? numerics::ratio_atan(A, B) : atan(abs(B / A))) * 180 / PI;
        if (B >= 0 && A > 0) F = F0;
        else if (B >= 0 && A < 0) F = 180 - F0;
        else if (B < 0 && A < 0) F = F0 - 180;
        else F = -F0;
    }
    con.print("R=", R, "  F=", F, " Градус.");
    con.print("F=", PI * F / 180, " Рад");
    // Whole degrees, minutes and seconds, each truncated; only the degrees carry the sign.
    const Real a = abs(F);
    Real D = floor(a);
    const Real m = (a - D) * 60;
    const Real M = floor(m);
    const Real s = (m - M) * 60;
    const Real S = floor(s);
    if (F < 0) D = -D;
    print_dms(con, D, M, S);
    return {A, B};
}

// Modulus and phase (in the unit chosen from the list) to A+J*B.
Complex to_rectangular(Console& con) {
    Real R;
    for (;;) {
        con.cls();
        con.print();
        R = con.ask(" Введите модуль комплексного числа R=");
        if (!(R < 0)) break;
    }
    const int unit = choose(con, kPhaseUnits, 1);
    Real F;
    if (unit == 1) {
        F = con.ask("F(ГРАДУС.)=");
        F = PI * F / 180;
    } else if (unit == 2) {
        Real D, M, S;
        for (;;) {
            const std::vector<Real> dms = con.ask_numbers("F(Г,М,С)=", 3);
            D = dms[0];
            M = dms[1];
            S = dms[2];
            if (!(abs(M) > 60 || abs(S) > 60)) break;
        }
        F = abs(D) + abs(M) / 60 + abs(S) / 3600;
        if (D < 0 || M < 0 || S < 0) F = -F;
        print_dms(con, D, M, S);
        F = PI * F / 180;
    } else {
        F = con.ask("F(РАД)=");
    }
    Real A = cos(F) * R;
    Real B = F < 0 ? -R * sin(abs(F)) : sin(F) * R;
    // The axes come out exact: cos(PI/2) and sin(PI) are not quite 0 in doubles.
    if (F == PI || F == -PI) B = 0;
    if (F == PI / 2 || F == -PI / 2) A = 0;
    con.color(10);
    con.print();
    con.print(" Z=", A, kPlusJ, B);
    con.print();
    return {A, B};
}

}  // namespace

void complex_numbers(Console& con) {
    Complex z1, z2;
    int operation = 0;
    int follow = kFinish;
    for (;;) {
        con.cls();
        operation = choose(con, kOperations, operation);
        if (operation == 0) return;
        do {
            Complex result;
            if (operation <= 4) {
                enter_operands(con, follow, z1, z2);
                result = arithmetic(con, operation, z1, z2);
            } else if (operation == 5) {
                result = to_polar(con);
            } else {
                result = to_rectangular(con);
            }
            con.color(7, 0);
            follow = choose(con, kFollowUp, kFinish);
            if (follow == kStoreZ1) z1 = result;
            if (follow == kStoreZ2) z2 = result;
        } while (follow == kRepeat);
        if (follow == kFinish) operation = 0;
    }
}

}  // namespace circuits
