#pragma once
// Builders for byte fixtures: subrecords, records and whole files composed in code, and a
// session on scripted platform services.

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "format/code_page.hpp"
#include "app/session.hpp"
#include "store/file_reader.hpp"
#include "scripted.hpp"
#include "format/bytes.hpp"
#include "format/sink.hpp"

namespace vornik::test {

template <class T>
Bytes le(T v) {
    Bytes b(sizeof(T), '\0');
    std::memcpy(b.data(), &v, sizeof(T));
    return b;
}
inline Bytes u8(std::uint8_t v) { return le(v); }
inline Bytes u16(std::uint16_t v) { return le(v); }
inline Bytes u32(std::uint32_t v) { return le(v); }
inline Bytes i32(std::int32_t v) { return le(v); }
inline Bytes f32(float v) { return le(v); }
// A terminated text as it stands in a file: the text and a zero byte.
inline Bytes z(std::string_view s) { return Bytes(s) + '\0'; }
// A fixed text of width n, zero padded.
inline Bytes fixed(std::string_view s, std::size_t n) {
    Bytes b(s.substr(0, n));
    b.resize(n, '\0');
    return b;
}
// A UTF-8 literal as bytes of a code page; one the code page cannot hold is a fault of the test.
inline Bytes inPage(CodePage page, std::string_view utf8) {
    Bytes out;
    if (appendFromUtf8(page, utf8, out)) throw std::invalid_argument("not in the code page: " + std::string(utf8));
    return out;
}
inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts) b += p;
    return b;
}

// One subrecord: tag, the value's size, the value.
inline Bytes sub(std::string_view tag, std::string_view value) {
    return Bytes(tag.substr(0, 4)) + u32(static_cast<std::uint32_t>(value.size())) + Bytes(value);
}
// One record: tag, data size, header word, flags, then its subrecords.
inline Bytes record(std::string_view tag, std::initializer_list<Bytes> subs, std::uint32_t flags = 0,
                    std::uint32_t headerWord = 0) {
    Bytes data;
    for (const Bytes& s : subs) data += s;
    return Bytes(tag.substr(0, 4)) + u32(static_cast<std::uint32_t>(data.size())) + u32(headerWord) + u32(flags) +
           data;
}
// HEDR's 300 bytes.
inline Bytes hedr(std::uint32_t recordCount, std::uint32_t fileType = 0, std::string_view author = "Tester",
                  std::string_view description = "A fixture") {
    return sub("HEDR", cat({u32(0x3FA66666) /* version 1.3 */, u32(fileType), fixed(author, 32),
                            fixed(description, 256), u32(recordCount)}));
}
// A TES3 header record; masters as MAST/DATA pairs.
inline Bytes tes3(std::uint32_t recordCount, std::initializer_list<std::string_view> masters = {},
                  std::uint32_t fileType = 0) {
    Bytes data = hedr(recordCount, fileType);
    for (std::string_view m : masters) data += sub("MAST", z(m)) + sub("DATA", Bytes(8, '\x01'));
    return Bytes("TES3") + u32(static_cast<std::uint32_t>(data.size())) + u32(0) + u32(0) + data;
}
inline Bytes file(std::initializer_list<Bytes> records) { return cat(records); }

// A folder of its own for a test, removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path path() const { return path_; }
    // Writes a file into the folder and returns its full path. Names and paths are UTF-8, as the
    // core holds them.
    std::string write(const std::string& name, std::string_view bytes) const;
    std::string at(const std::string& name) const;

private:
    std::filesystem::path path_;
};

Bytes readBytes(const std::string& path);

// A session on scripted services.
struct Harness {
    platform::ScriptedMessageBox messages;
    platform::ScriptedInputBox input;
    platform::ScriptedFileDialog dialog;
    platform::ScriptedTicks ticks;
    Session session{Platform{messages, input, dialog, ticks}};
    // The log's lines, without their CR LF.
    std::vector<std::string> lines;
    Harness() {
        session.log.onAppend = [this](std::string_view l) { lines.emplace_back(l); };
    }
};

// A file image read as Open reads it (every unknown record kept) and trimmed. records: the count
// read, header included; ok: the whole image could be read.
struct Loaded {
    RecordStore store;
    std::uint32_t records = 0;
    bool ok = false;
};
inline Loaded load(std::string_view image) {
    Loaded l;
    l.store.clearAll();
    ReadResult r = readImage(image, l.store);
    l.records = r.records;
    l.ok = r.ok();
    l.store.trim();
    return l;
}

// A sink that collects what is written, for writers tested without a file.
struct StringSink : FileSink {
    std::string text;
    bool open(const std::string&) override { return true; }
    bool write(std::string_view piece) override {
        text += piece;
        return true;
    }
    bool commit() override { return true; }
    void abort() override {}
};

// The files of the shared corpus of real game files; empty when the folder is absent.
std::vector<std::filesystem::path> corpusFiles();
// The code page of a corpus file's texts, as the corpus manifest gives it (Windows-1252 when the
// manifest does not name the file).
CodePage corpusCodePage(const std::filesystem::path& file);

}  // namespace vornik::test
