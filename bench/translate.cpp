// A translation of every row of a strings CSV, for the benchmark of import-strings: each
// translation is "~" and the original, a name cut to 30 bytes and any other text to 500, at a
// character's start, so that every row is applied and none is refused or trimmed.
//
//   vornik_translate IN.csv OUT.csv

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.hpp"
#include "tools/csv.hpp"

namespace {

// The first bytes of a UTF-8 text, at most n, cut where a character starts.
std::string cut(const std::string& s, std::size_t n) {
    if (s.size() <= n) return s;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: vornik_translate IN.csv OUT.csv\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    vornik::CsvTable table;
    if (const auto e = vornik::readCsv(all, table); e || table.rows.empty()) {
        std::cerr << argv[1] << ": not a strings CSV\n";
        return 1;
    }
    std::string out;
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        std::vector<std::string> f(table.rows[i].fields.begin(), table.rows[i].fields.end());
        if (i > 0 && f.size() > 5) {
            const bool name = f[2] == "FNAM" || f[2].starts_with("RNAM");
            f[5] = "~" + cut(f[4], name ? 30 : 500);
        }
        for (std::size_t j = 0; j < f.size(); ++j) {
            if (j > 0) out += ',';
            vornik::appendCsvField(f[j], out);
        }
        out += "\r\n";
    }
    const vornik::FileError e = vornik::platform::replaceFile(argv[2], out);
    if (e) {
        std::cerr << e.describe() << '\n';
        return 1;
    }
    return 0;
}
