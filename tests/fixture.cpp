/*
 * Gives tests a scratch folder on disk and access to a corpus of sample files. A TempDir creates
 * its folder when constructed and deletes it with all its contents when destroyed, so paths from
 * at() and write() are good only while the object lives. Names pass through the platform's path
 * conversions both ways. Corpus files are listed from one folder, and their code pages are looked
 * up by bare file name in a manifest that is parsed once.
 */
#include "fixture.hpp"

#include <algorithm>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "platform/native.hpp"

namespace vornik::test {

TempDir::TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("vornik-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // Errors go into ec, which is not examined, so a failed clean-up does not fail the test.
    std::error_code ec;
    // Restore write access to anything a test made read-only, then remove.
    for (auto& e : std::filesystem::recursive_directory_iterator(path_, ec))
        std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    // The iterator visits only what is inside the folder, so the folder itself needs its own call.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::at(const std::string& name) const {
    return platform::corePath(path_ / platform::nativePath(name));
}

std::string TempDir::write(const std::string& name, std::string_view bytes) const {
    std::string p = at(name);
    // Binary mode keeps CR LF and zero bytes exactly as given; an existing file of that name is
    // replaced.
    std::ofstream out(platform::nativePath(p), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p;
}

Bytes readBytes(const std::string& path) {
    std::ifstream in(platform::nativePath(path), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::filesystem::path> corpusFiles() {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(VORNIK_CORPUS_DIR, ec))
        if (e.is_regular_file()) files.push_back(e.path());
    // Directory order is unspecified; sorting makes runs repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

CodePage corpusCodePage(const std::filesystem::path& file) {
    // MANIFEST.tsv beside the files' folder: a heading row, then one row per file, tab-separated,
    // the file's name in the column "file" and its code page in "code_page".
    static const std::map<std::string, CodePage> pages = [] {
        std::map<std::string, CodePage> m;
        std::ifstream in(std::filesystem::path(VORNIK_CORPUS_DIR).parent_path() / "MANIFEST.tsv");
        auto split = [](const std::string& line) {
            std::vector<std::string> cells;
            std::stringstream ss(line);
            // "a\t\tb" gives three cells, but "a\t" gives one, as getline yields no empty last
            // cell.
            for (std::string cell; std::getline(ss, cell, '\t');) cells.push_back(cell);
            return cells;
        };
        std::string line;
        if (!std::getline(in, line)) return m;
        const auto head = split(line);
        const auto column = [&](std::string_view name) {
            // A heading not found gives head.size(), one past the last column, which the size
            // check below catches for rows no longer than the heading.
            return static_cast<std::size_t>(std::find(head.begin(), head.end(), name) - head.begin());
        };
        const std::size_t fileCol = column("file"), pageCol = column("code_page");
        while (std::getline(in, line)) {
            const auto cells = split(line);
            if (fileCol >= cells.size() || pageCol >= cells.size()) continue;
            if (auto page = codePageNamed(cells[pageCol])) m[cells[fileCol]] = *page;
        }
        return m;
    }();
    auto it = pages.find(file.filename().string());
    return it == pages.end() ? CodePage::Win1252 : it->second;
}

}  // namespace vornik::test
