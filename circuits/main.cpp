/*
 * Starts the program by handing its description and the command line to the shell's runner.
 */
#include "circuits/calculators.hpp"
#include "shell/run_main.hpp"

int main(int argc, char** argv) { return run_main(circuits::program(), argc, argv); }
