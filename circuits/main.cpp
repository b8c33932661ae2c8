#include "circuits/calculators.hpp"

int main(int argc, char** argv) { return run_main(circuits::program(), argc, argv); }
