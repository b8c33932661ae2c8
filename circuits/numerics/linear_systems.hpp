// The solver of the linear-systems calculator: Gauss elimination on normalised rows as the calculator
// has always done it, the check of its answer, and the sound method for the systems where it gives up.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "shell/real.hpp"

namespace circuits::numerics {

// The calculator's tables: coefficient rows 0-21 and columns 0-20, right-hand sides 0-20 (a correction
// outside them stops with 9).
using SystemMatrix = Table2<Real, 0, 21, 20>;
using SystemVector = Table<Real, 0, 20>;

struct System {
    SystemMatrix A;
    SystemVector B;
};

enum class Outcome { Answer, NoSolution, NotUnique };

// The elimination without multipliers on rows and columns 1..n: every row with a non-zero entry in the
// pivot column is divided by it, so a row minus the pivot row clears the column. The solution is put
// back into the equations as given: a residual above 0.05 in any of them is no solution, a row reduced
// to zeros a solution that is not unique. `sys` is left reduced; faults as the arithmetic gives them.
Outcome gauss_elimination(System& sys, int n, SystemVector& X);

// gauss_elimination() first. Where it finds no solution, overflows or leaves a relative residual above
// 1E-12, solve() takes over; no solution stays only where the system is singular to working precision.
Outcome solve_system(System& sys, int n, SystemVector& X);

// ||Ax - b|| / (||A|| ||x|| + ||b||) in the maximum norm; 0 for a zero system. A row by row.
double relative_residual(std::span<const double> A, std::span<const double> b, std::span<const double> x, int n);

// Gaussian elimination with partial pivoting on the system with its rows and columns scaled by powers
// of two to largest elements of about 1, and one step of refinement. Nothing when the scaled system is
// singular to working precision or the solution is not finite.
std::optional<std::vector<double>> solve(std::span<const double> A, std::span<const double> b, int n);

}  // namespace circuits::numerics
