/*
 * Describes the whole program as one table: its name, title box, menu lines and the calculators
 * behind them. The two lists are tied by position alone, so a line moved or inserted in one must
 * be moved or inserted in the other. There are 17 lines for 16 functions; the last line, the exit,
 * has no function. A calculator that is defined elsewhere takes the place of its weak empty stub
 * at link time, so this table stays the same when one is added.
 */
#include "circuits/calculators.hpp"

namespace circuits {

// The table is built on the first call, and later calls return a reference to the same object.
// Being static, it outlives the call, so the reference stays valid after the return.
const Program& program() {
    static const Program p{
        "circuits",
        {
            "╔═════════════════════════════════════════════════════════╗",
            "║                        Ливарнск                         ║",
            "║                         Дормеза                         ║",
            "║            Курсовое проектирование часть 1              ║",
            "╚═════════════════════════════════════════════════════════╝",
        },
        {
            "   Расчет результирующего напряжения                       ",
            "   Решение системы линейных алгебраических уравнений       ",
            "   Расчет порядков и кривых ослабления разных фильтров     ",
            "   Денормирование элементов ФНЧ                            ",
            "   Образование полинома перемножением корней               ",
            "   Деление полиномов                                       ",
            "   Действия с комплексными числами                         ",
            "   Расчет коэффициентов ряда Фурье                         ",
            "   Восстановление сигнала по его спектру                   ",
            "   Вычисление корней полинома                              ",
            "   Сложение  комплексных матриц                            ",
            "   Умножение комплексных матриц                            ",
            "   Обращение комплексной матрицы                           ",
            "   Решение дифференциальных уравнений                      ",
            "   Расчет показаний вольтметров                            ",
            "   Проверка баланса мощностей                              ",
            "   Выход                                                   ",
        },
        {
            &resulting_voltage,
            &linear_systems,
            &filter_orders,
            &lpf_denormalisation,
            &polynomial_from_roots,
            &polynomial_division,
            &complex_numbers,
            &fourier_coefficients,
            &signal_reconstruction,
            &polynomial_roots,
            &matrix_addition,
            &matrix_multiplication,
            &matrix_inversion,
            &differential_equations,
            &voltmeter_readings,
            &power_balance,
        },
        true,
    };
    return p;
}

}  // namespace circuits
