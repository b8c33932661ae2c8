/*
 * Hands the lines program and the command line to run_main, whose result becomes the exit status.
 */
#include "lines/calculators.hpp"

int main(int argc, char** argv) { return run_main(lines::program(), argc, argv); }
