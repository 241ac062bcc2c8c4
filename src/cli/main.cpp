#include <iostream>

#include "cli/cli.hpp"

int main(int argc, char** argv) { return vornik::cli::run(argc, argv, std::cout, std::cerr, vornik::cli::AtEnd::Leave); }
