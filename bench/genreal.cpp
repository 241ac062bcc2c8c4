// Generates a data file of real records: a plugin's records repeated until the file has the size
// asked for, for the benchmarks of bench/run beside the master-scale files.
//
//   vornik_genreal PLUGIN OUT MEGABYTES
//
// Every record of PLUGIN but its header and its dialogue is repeated in turn; the topics and
// their responses stand once, after the rest, so that topic IDs stay unique. The header's record
// count is the count written.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.hpp"

namespace {

struct Record {
    std::string_view tag, bytes;  // the whole record, header included
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: vornik_genreal PLUGIN OUT MEGABYTES\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    const std::string plugin = read.str();
    const std::size_t target = static_cast<std::size_t>(std::strtoull(argv[3], nullptr, 10)) << 20;

    std::vector<Record> records;
    for (std::size_t at = 0; at + 16 <= plugin.size();) {
        std::uint32_t size = 0;
        std::memcpy(&size, plugin.data() + at + 4, 4);
        if (size > plugin.size() - at - 16) break;
        records.push_back({std::string_view(plugin).substr(at, 4), std::string_view(plugin).substr(at, 16 + size)});
        at += 16 + size;
    }
    if (records.empty() || records.front().tag != "TES3") {
        std::cerr << argv[1] << ": not a data file\n";
        return 1;
    }
    std::string header(records.front().bytes);
    std::vector<std::string_view> repeated, dialogue;
    for (std::size_t i = 1; i < records.size(); ++i)
        (records[i].tag == "DIAL" || records[i].tag == "INFO" ? dialogue : repeated).push_back(records[i].bytes);
    if (repeated.empty()) {
        std::cerr << argv[1] << ": no records to repeat\n";
        return 1;
    }

    std::string body;
    body.reserve(target + plugin.size());
    std::uint32_t count = 0;
    for (std::size_t i = 0; body.size() + header.size() < target; i = (i + 1) % repeated.size(), ++count)
        body += repeated[i];
    for (std::string_view r : dialogue) {
        body += r;
        ++count;
    }
    // HEDR is the header's first subrecord: its record count stands in its last four bytes.
    if (header.size() < 16 + 8 + 300 || header.compare(16, 4, "HEDR") != 0) {
        std::cerr << argv[1] << ": the header has no HEDR of 300 bytes first\n";
        return 1;
    }
    std::memcpy(header.data() + 16 + 8 + 296, &count, 4);

    vornik::platform::ReplacingFileSink out;
    const std::string_view pieces[] = {header, body};
    if (!out.open(argv[2]) || !out.writePieces(pieces) || !out.commit()) {
        std::cerr << out.error().describe() << "\n";
        return 1;
    }
    return 0;
}
