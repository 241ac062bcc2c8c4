// The byte cursor, the subrecord reader and writer, the deleted test and the TES3 header.

#include <gtest/gtest.h>

#include "fixture.hpp"
#include "store/file_writer.hpp"
#include "format/record.hpp"
#include "records/tes3.hpp"

namespace vornik {
namespace {
using namespace test;

TEST(Cursor, ReadsLittleEndianAndRefusesToRunPastItsEnd) {
    Bytes b = cat({u32(0x01020304), u16(0xBEEF), u8(7)});
    Cursor c(b, 100);
    EXPECT_EQ(c.u32(), 0x01020304u);
    Cursor rest = c.sub(3);
    EXPECT_TRUE(c.atEnd());
    EXPECT_EQ(rest.offset(), 104u);
    EXPECT_EQ(rest.u16(), 0xBEEF);
    try {
        rest.u32();
        FAIL() << "read past the end";
    } catch (const FormatError& e) {
        EXPECT_EQ(e.offset(), 106u);
    }
    EXPECT_EQ(rest.u8(), 7);  // a failed read moves nothing
}

TEST(DeletedTest, ComparesTheLowFlagByteAgainstTwenty) {
    struct Case {
        std::uint32_t flags;
        bool deleted;
    };
    for (Case c : {Case{0x20, true}, Case{0x400, false}, Case{0x14, true}, Case{0x13, false}, Case{0x2000, false},
                   Case{0xFF, true}})
        EXPECT_EQ(isDeleted(c.flags), c.deleted) << c.flags;
}

TEST(SubrecordReader, EndsTheDecodedPartAtWhatItCannotHold) {
    // NAME decoded; an unknown tag and a header cut short stay as tail.
    struct Case {
        const char* name;
        Bytes data;
        std::size_t decoded;  // subrecords decoded before the tail
    };
    Bytes good = sub("NAME", z("abc"));
    Case cases[] = {
        {"all decoded", good + good, 2},
        {"unknown tag", good + sub("ZZZZ", "x") + good, 1},
        {"terminated text of size 0", good + sub("NAME", "") + good, 1},
        {"size past the record", good + Bytes("NAME") + u32(100) + "ab", 1},
        {"header cut short", good + Bytes("NAM"), 1},
    };
    for (const Case& c : cases) {
        SubrecordReader r{Cursor(c.data)};
        std::size_t n = 0;
        try {
            while (r.next()) {
                if (r.tag() != fourcc("NAME")) break;
                EXPECT_EQ(r.terminated().text, "abc");
                ++n;
            }
        } catch (const EndOfDecoded&) {
        }
        EXPECT_EQ(n, c.decoded) << c.name;
        EXPECT_EQ(Bytes(good.size() * n, '\0').size() + r.rest().size(), c.data.size()) << c.name;
        EXPECT_EQ(c.data.substr(good.size() * n), r.rest()) << c.name;
    }
}

TEST(SubrecordReader, KeepsTheRestAsTailWhenAValueRunsShortAndPassesOtherFailuresOn) {
    // A NAME, then a DATA of 2 bytes where the reader wants a 4-byte number, then a NAME.
    Bytes data = sub("NAME", z("abc")) + sub("DATA", u16(7)) + sub("NAME", z("d"));
    Bytes names;
    auto read = [&](SubrecordReader& r) {
        while (r.next()) {
            if (r.tag() == fourcc("NAME")) names += r.terminated().text;
            else r.value().sub(2).u32();  // a part of the value names the subrecord too
        }
    };
    SubrecordReader r{Cursor(data, 1000)};
    EXPECT_EQ(r.decode(read), data.substr(12));
    EXPECT_EQ(names, "abc");

    SubrecordReader direct{Cursor(data, 1000)};
    direct.next();
    direct.next();
    try {
        direct.value().u32();
        FAIL() << "read past the value";
    } catch (const FormatError& e) {
        EXPECT_EQ(e.subrecordTag(), fourcc("DATA"));
        EXPECT_EQ(e.offset(), 1020u);
    }

    // A failure that is not a read of the current value is no damage of this record.
    SubrecordReader other{Cursor(data, 1000)};
    EXPECT_THROW(other.decode([](SubrecordReader& s) {
        s.next();
        throwFormatError("elsewhere", 5000, 0, fourcc("NAME"));
    }),
                 FormatError);
}

TEST(SubrecordReader, SkipsDeleUnlessAskedToKeepIt) {
    Bytes data = sub("DELE", u32(0)) + sub("NAME", z("x"));
    SubrecordReader skip{Cursor(data)};
    ASSERT_TRUE(skip.next());
    EXPECT_EQ(skip.tag(), fourcc("NAME"));
    SubrecordReader keep{Cursor(data), DeleMode::Keep};
    ASSERT_TRUE(keep.next());
    EXPECT_EQ(keep.tag(), fourcc("DELE"));
}

TEST(RecordWriter, FillsInTheSizesOfWhatItWrites) {
    Bytes out;
    RecordWriter w(out);
    w.begin(fourcc("TEST"), 7, 0x20);
    w.terminated(fourcc("NAME"), {4, "abc"});
    w.terminated(fourcc("SKIP"), {0, "ignored"});  // absent: stored size 0
    w.plain(fourcc("TEXT"), {2, "hi"});
    w.dele();
    w.end();
    EXPECT_EQ(out, record("TEST", {sub("NAME", z("abc")), sub("TEXT", "hi"), sub("DELE", u32(0))}, 0x20, 7));
}

TES3Record readTes3(const Bytes& rec) {
    Cursor c(rec);
    RecordHeader h = c.pod<RecordHeader>();
    TES3Record t;
    t.headerWord = h.headerWord;
    t.flags = h.flags;
    std::string topic;
    ReadContext ctx{topic};
    SubrecordReader r(c.sub(h.dataSize));
    t.tail = r.decode([&](SubrecordReader& s) { readRecord(s, t, ctx); });
    // Its texts view rec; a copy holds their bytes, so it outlives rec.
    TES3Record copy = t;
    return copy;
}

Bytes writeTes3(const TES3Record& t, std::uint32_t total, std::uint32_t type) {
    Bytes out;
    RecordWriter w(out);
    w.begin(fourcc("TES3"), t.headerWord, t.flags);
    writeRecord(w, t, WriteContext{type == 32, type, total});
    w.raw(t.tail);
    w.end();
    return out;
}

TEST(TES3, RoundTripsWithMastersAndSavegameData) {
    Bytes gmdt(124, '\x05'), scrd(20, '\x06'), scrs(65536, '\x07');
    Bytes rec = record("TES3", {hedr(9, 32), sub("MAST", z("Morrowind.esm")), sub("DATA", Bytes(8, '\x01')),
                                sub("MAST", z("Tribunal.esm")), sub("DATA", Bytes(8, '\x02')), sub("GMDT", gmdt),
                                sub("SCRD", scrd), sub("SCRS", scrs)});
    TES3Record t = readTes3(rec);
    ASSERT_EQ(t.masters.size(), 2u);
    EXPECT_EQ(t.masters[1].name, "Tribunal.esm");
    EXPECT_EQ(t.hedr.value.recordCount, 9u);
    EXPECT_TRUE(t.tail.empty());
    EXPECT_EQ(writeTes3(t, 10, 32), rec);
}

TEST(TES3, WriterPutsItsOwnFileTypeAndCount) {
    TES3Record t = readTes3(tes3(500, {"Morrowind.esm"}, 1));
    TES3Record back = readTes3(writeTes3(t, 120, 0));
    EXPECT_EQ(back.hedr.value.recordCount, 119u);
    EXPECT_EQ(back.hedr.value.fileType, 0u);
    EXPECT_EQ(back.masters, t.masters);
}

TEST(TES3, DeletedHeaderIsWrittenAsHedrAndDeleOnly) {
    TES3Record t = readTes3(record("TES3", {hedr(0), sub("MAST", z("M.esm")), sub("DATA", Bytes(8, '\0'))}, 0x20));
    EXPECT_EQ(writeTes3(t, 1, 0), record("TES3", {hedr(0), sub("DELE", u32(0))}, 0x20));
}

TEST(TES3, KeepsWhatItCannotHoldAsTail) {
    // A screenshot of the wrong size, a MAST without its DATA and an unknown subrecord: each ends
    // the decoded part and comes back verbatim.
    Bytes odd[] = {sub("SCRS", Bytes(100, 'x')), sub("MAST", z("A.esm")) + sub("XXXX", "yy"), sub("QQQQ", "")};
    for (const Bytes& o : odd) {
        Bytes rec = record("TES3", {hedr(0), o});
        TES3Record t = readTes3(rec);
        EXPECT_EQ(t.tail, o);
        EXPECT_TRUE(t.masters.empty());
        EXPECT_EQ(writeTes3(t, 1, 0), rec);
    }
}

TEST(FileWriter, FileTypeFollowsTheExtension) {
    struct Case {
        const char* path;
        std::uint32_t type;
    };
    for (Case c : {Case{"x.ESM", 1}, Case{"x.esm", 1}, Case{"x.Esm", 1}, Case{"x.ess", 32}, Case{"x.esp", 0},
                   Case{"x.esd", 0}, Case{"noext", 0}, Case{"x.omwaddon", 0}, Case{"x.OMWADDON", 0},
                   Case{"x.omwgame", 1}, Case{"x.OmwGame", 1}})
        EXPECT_EQ(fileTypeForPath(c.path), c.type) << c.path;
}

}  // namespace
}  // namespace vornik

namespace vornik {
namespace {
// Only values whose bytes are the value can be written as a fixed layout: a string or a byte
// buffer would write its pointers.
template <class T>
concept WritableAsValue = requires(RecordWriter& w, const T& v) { w.value(Tag{}, v); };
template <class T>
concept WritableAsField = requires(RecordWriter& w, const Field<T>& f) { w.fixed(Tag{}, f); };
static_assert(WritableAsValue<std::uint32_t> && WritableAsValue<RecordHeader>);
static_assert(!WritableAsValue<Bytes> && !WritableAsValue<std::string_view> && !WritableAsValue<SharedBytes>);
static_assert(!WritableAsValue<const char*> && !WritableAsValue<std::vector<int>>);
static_assert(WritableAsField<float> && !WritableAsField<Bytes>);
}  // namespace
}  // namespace vornik
