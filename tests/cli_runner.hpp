#pragma once
// Runs vornik-cli in-process with its arguments and gathers what it printed.

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.hpp"

namespace vornik::test {

struct CliResult {
    int status;
    std::string out, err;
};

inline CliResult runCli(std::vector<std::string> args) {
    args.insert(args.begin(), "vornik-cli");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    int status = cli::run(static_cast<int>(argv.size()), argv.data(), out, err);
    return {status, out.str(), err.str()};
}

}  // namespace vornik::test
