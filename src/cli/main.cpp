#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.hpp"
#include "platform/native.hpp"

int main(int argc, char** argv) {
    // The arguments as UTF-8, the output as bytes, on every system alike.
    vornik::platform::prepareStandardStreams();
    std::vector<std::string> args = vornik::platform::utf8Arguments(argc, argv);
    std::vector<char*> pointers;
    pointers.reserve(args.size() + 1);
    for (std::string& a : args) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    return vornik::cli::run(static_cast<int>(args.size()), pointers.data(), std::cout, std::cerr,
                            vornik::cli::AtEnd::Leave);
}
