// The JSON form of a data file: how each kind of value is written, that every odd form comes back
// byte for byte, the code pages, what is refused and where, and `vornik-cli convert` to and from
// it (hand edits checked with `dump`).

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <type_traits>

#include "cli_runner.hpp"
#include "fixture.hpp"
#include "format/base64.hpp"
#include "store/file_writer.hpp"
#include "store/parallel.hpp"
#include "tools/json.hpp"

namespace vornik {
namespace {
using namespace test;

// Turns data file images into JSON and back, and compares the result with what the plain writer
// makes of the same image. jsonOf() loads an image and joins the pieces it is handed into one
// string; imageOf() reads JSON into an image, loads that and writes it out again; converted() does
// the same without the JSON step. A round trip holds when the last two give equal bytes. Further
// tests cover the tables the keys come from, indentation and batches, code pages, the place and
// wording of refusals, and the same conversions through the command line.
std::string jsonOf(const Bytes& image, CodePage page = kDefaultCodePage, bool compact = false) {
    Loaded l = load(image);
    EXPECT_TRUE(l.ok);
    std::string out;
    writeJson(l.store, {false, 0, l.records}, {page, compact}, [&](std::string_view piece) {
        out += piece;
        return true;
    });
    return out;
}

// The file a JSON describes, written as convert writes it (the Total from the header's count).
Bytes imageOf(const std::string& json, JsonReadOptions o = {}) {
    JsonDataFile d = readJson(json, o);
    // The message is built only when the expectation fails, that is when there is a refusal, so
    // the dereference is valid there.
    EXPECT_FALSE(d.refusal) << d.refusal->describe();
    Loaded l = load(d.image);
    EXPECT_TRUE(l.ok);
    // The header's count leaves the header itself out, while the Total includes it, hence the
    // added 1: a header and two records state 2 and give a Total of 3. Without a header the number
    // of records loaded is taken.
    const std::uint32_t total = l.store.TES3.empty() ? l.records : l.store.TES3.front().hedr.value.recordCount + 1;
    return buildImage(l.store, total, 0);
}

// The yardstick for round trips. Loading and saving can itself change bytes, such as the count in
// the header, so JSON results are compared with this and not with the raw image.
Bytes converted(const Bytes& image) {
    Loaded l = load(image);
    return buildImage(l.store, l.records, 0);
}

// A file of a header and one record.
Bytes withHeader(const Bytes& rec) { return file({tes3(1), rec}); }

// Six floats, the first three being the position the JSON shows. Giving each reference its own x
// tells them apart in the output: 1 is written as [1, -2.5, 0].
Bytes placement(float x) { return cat({f32(x), f32(-2.5f), f32(0), f32(0), f32(0), f32(1.5f)}); }

// One image for the round trip, with the pieces of JSON that show which form a value took.
struct Case {
    const char* name;
    Bytes image;
    std::vector<std::string> shown;  // lines (or parts of lines) the JSON holds
};

// Three things are asked of each image: the JSON shows the listed forms, reading it back gives the
// same file as a plain conversion, and the JSON of that file is the same text again.
TEST(Json, EveryKindOfValueIsWrittenSoThatItComesBack) {
    // A bare string stands for the usual stored form, so a text that departs from it needs the
    // "bytes" object: a terminated field without its zero, or with another zero inside. GMST's
    // NAME is stored plain, so there the zero belongs to the text. Minus zero and a NaN's bits
    // have spellings of their own because an ordinary decimal would lose them. A reference is an
    // object until a tag stands twice in it, then a list of pairs, as an object cannot repeat a
    // key. The tail is base64 with its subrecord header: "ABCD", size 1 and "?" are 9 bytes, 12
    // characters.
    const Case cases[] = {
        {"texts: plain, terminated, without the zero, with a zero inside, empty",
         withHeader(record("NPC_", {sub("NAME", z("a\tb\"c\\")), sub("MODL", "m.nif"), sub("FNAM", z(std::string_view("x\0y", 3))),
                                    sub("RNAM", z("")), sub("CNAM", "Acrobat")})),
         {R"("NAME": "a\tb\"c\\")", R"("MODL": {"bytes": "m.nif"})", R"("FNAM": {"bytes": "x\u0000y\u0000"})",
          R"("RNAM": "")", R"("CNAM": {"bytes": "Acrobat"})"}},
        {"a plain text is its bytes, its zero byte too; a fixed text up to its padding, or its bytes",
         file({record("TES3", {hedr(1, 0, std::string("Jane\0junk", 9), "d")}),
               record("GMST", {sub("NAME", z("sName")), sub("STRV", "v")})}),
         {R"("author": {"bytes": "Jane\u0000junk"})", R"("description": "d")", R"("NAME": "sName\u0000")",
          R"("STRV": "v")"}},
        {"floats: the shortest decimal, minus zero, the infinities and the NaNs",
         withHeader(record("CREA", {sub("NAME", z("c")), sub("XSCL", le<std::uint32_t>(0x7FC00001))})),
         {R"("XSCL": "nan:0x7fc00001")"}},
        {"globals: a one-character type and a float",
         file({tes3(3), record("GLOB", {sub("NAME", z("g")), sub("FNAM", "f"), sub("FLTV", f32(-0.0f))}),
               record("GLOB", {sub("NAME", z("h")), sub("FNAM", "f"), sub("FLTV", le<std::uint32_t>(0xFF800000))})}),
         {R"("FNAM": "f")", R"("FLTV": -0)", R"("FLTV": "-inf")"}},
        {"a topic's older four-byte type is its bytes; the type of one byte a number",
         file({tes3(2), record("DIAL", {sub("NAME", z("old")), sub("DATA", u32(0))}),
               record("DIAL", {sub("NAME", z("new")), sub("DATA", u8(1))})}),
         {R"("DATA": "AAAAAA==")", R"("DATA": 1)"}},
        {"a group: a condition with its operand; a list of names",
         file({tes3(2), record("DIAL", {sub("NAME", z("t")), sub("DATA", u8(0))}),
               record("INFO", {sub("INAM", z("1")), sub("NAME", "Hi."),
                               sub("SCVR", "01X0=" + Bytes("var")), sub("INTV", i32(3)),
                               sub("SCVR", "12X0<" + Bytes("w")), sub("FLTV", f32(0.5f))})}),
         {R"("SCVR": [)", R"("SCVR": "01X0=var",)", R"("INTV": 3)", R"("FLTV": 0.5)"}},
        {"a script: names, numbers, bytes",
         withHeader(record("SCPT", {sub("SCHD", fixed("s", 32) + i32(1) + i32(0) + i32(1) + i32(2) + i32(6)),
                                    sub("SCVR", Bytes("a\0b\0", 4)), sub("SCDT", "\x01\x02"),
                                    sub("SCTX", "begin s\r\nend")})),
         {R"("SCVR": [)", R"("a",)", R"("SCDT": "AQI=")", R"("SCTX": "begin s\r\nend")"}},
        {"a cell's references: objects keyed by tag, NAM0 between; pairs where a tag stands twice",
         withHeader(record("CELL",
                           {sub("NAME", z("Balmora")), sub("DATA", u32(1) + i32(0) + i32(0)),
                            sub("FRMR", u32(1)), sub("NAME", z("chair")), sub("DATA", placement(1)),
                            sub("NAM0", u32(2)),
                            sub("MVRF", u32(7)), sub("CNAM", "Vivec"), sub("FRMR", u32(7)), sub("NAME", z("moved")),
                            sub("CNAM", z("owners")),
                            sub("FRMR", u32(3)), sub("NAME", z("saved")), sub("DATA", placement(2)),
                            sub("DATA", placement(3))})),
         {R"("references": [)", R"("FRMR": 1,)", R"("position": [1, -2.5, 0],)", R"("NAM0": 2)",
          R"(["MVRF", 7],)", R"(["CNAM", "Vivec"],)", R"(["CNAM", "owners"])", R"(["DATA", {"position": [2, -2.5, 0])"}},
        {"undecoded: landscape and unknown records, framed or not, and a typed record's tail",
         file({tes3(4), record("LAND", {sub("INTV", u32(5)), sub("VHGT", "\xFF")}), record("LUAL", {"not framed"}),
               record("ZZZZ", {}, 0x20, 7), record("SKIL", {sub("INDX", i32(3)), sub("ABCD", "?")})}),
         {R"("type": "Landscape",)", R"(["INTV", "BQAAAA=="],)", R"("tag": "LUAL",)", R"("data": "bm90IGZyYW1lZA==")",
          R"("flags": 32,)", R"("hdr": 7,)", R"("subrecords": [])", R"("tail": "QUJDRAEAAAA/")"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string json = jsonOf(c.image);
        // Parts are searched for anywhere in the text, so this proves that a form occurs but not
        // in which record it stands.
        for (const std::string& s : c.shown) EXPECT_NE(json.find(s), std::string::npos) << s << "\n" << json;
        // Compared inside EXPECT_TRUE, so a failure prints the JSON given here and not two binary
        // images.
        EXPECT_TRUE(imageOf(json) == converted(c.image)) << json;
        // The JSON of what it describes is itself.
        EXPECT_EQ(jsonOf(imageOf(json)), json);
    }
}

// The JSON form keys a record's fields by tag and a value's parts by name: in every family's table
// each key names one field, and each layout's parts have names of their own (or the layout is one
// unnamed part, written bare).
void expectNamedOnce(const Layout& l, const std::string& where) {
    // A new set for each layout: a name may come back inside a nested part, where it is a key of
    // another object, but not beside itself.
    std::set<std::string_view> names;
    std::size_t unnamed = 0, parts = 0;
    for (const Member& m : l.members) {
        // Padding is not counted as a part, so a lone unnamed value followed by padding can still
        // be written bare.
        if (m.kind == Member::Kind::Padding) continue;
        ++parts;
        if (m.name.empty()) ++unnamed;
        else EXPECT_TRUE(names.insert(m.name).second) << where << ": " << m.name << " twice";
        // The path grows with each level, so a failure names the nested layout and not just the
        // tag it is under.
        if (m.kind == Member::Kind::Nested) expectNamedOnce(*m.nested, where + "." + std::string(m.name));
    }
    // One unnamed part alone passes (unnamed 1, parts 1). Beside another (unnamed 1, parts 2) it
    // fails, since the value would have to be an object and that part would have no key.
    EXPECT_TRUE(unnamed == 0 || parts == 1) << where << ": an unnamed part beside others";
}
// A shape may have a layout, several variants or neither. Variants are looked at one by one,
// because two of them may use the same name without clashing.
void expectNamedOnce(const Shape& shape, const std::string& where) {
    if (shape.layout) expectNamedOnce(*shape.layout, where);
    for (const Layout* l : shape.variants) expectNamedOnce(*l, where);
}
template <class T>
void expectKeysOfTheirOwn(const char* tag) {
    // An undecoded record is skipped at compile time, so fieldSpecs() is not even instantiated for
    // RawRecord.
    if constexpr (!std::is_same_v<T, RawRecord>) {
        SCOPED_TRACE(tag);
        std::set<std::string> keys;
        for (const FieldSpec& fieldSpec : fieldSpecs(T{})) {
            // Fields handled by hand are keyed by their name, not a tag, and need a shapeIn. They
            // share one set with the tags, so a name equal to a tag is caught too.
            if (fieldSpec.count == FieldSpec::Count::ByHand) {
                EXPECT_TRUE(keys.insert(std::string(fieldSpec.name)).second) << fieldSpec.name;
                EXPECT_NE(fieldSpec.shapeIn, nullptr) << fieldSpec.name;
                continue;
            }
            if (fieldSpec.first.tag == 0) continue;  // writes nothing of its own
            EXPECT_TRUE(keys.insert(tagText(fieldSpec.first.tag)).second) << tagText(fieldSpec.first.tag) << " twice";
            expectNamedOnce(fieldSpec.first.shape, tagText(fieldSpec.first.tag));
            // The further subrecords of a group stand inside its elements, as INTV does under an
            // INFO's SCVR. Their tags are therefore no keys of the record and do not go into the
            // set, but their layouts are still examined.
            for (std::uint8_t k = 0; k < fieldSpec.moreCount; ++k)
                expectNamedOnce(fieldSpec.more[k].shape, tagText(fieldSpec.more[k].tag));
        }
    }
}

TEST(Json, EveryFieldHasAKeyOfItsOwn) {
// Expands to one call for each entry of the tagged arrays, so a record type added to that list is
// covered without touching this test. The tag goes along as text for the failure trace.
#define VORNIK_KEYS(tag, type, ...) expectKeysOfTheirOwn<type>(#tag);
    VORNIK_TAGGED_ARRAYS(VORNIK_KEYS)
#undef VORNIK_KEYS
}

// Swaps two fields of the record and two parts of one value. "type" is not moved: it has to come
// first, as the refusals below show.
TEST(Json, FieldsAndMembersMayStandInAnyOrder) {
    const Bytes image = withHeader(record("NPC_", {sub("NAME", z("a")), sub("FNAM", z("A")),
                                                   sub("NPCO", i32(3) + fixed("b", 32))}));
    std::string json = jsonOf(image);
    const std::string npc = "\"NAME\": \"a\",\n    \"FNAM\": \"A\",";
    // Stops before the replace: a position that was not found would make it throw and hide which
    // text was expected.
    ASSERT_NE(json.find(npc), std::string::npos) << json;
    json.replace(json.find(npc), npc.size(), "\"FNAM\": \"A\",\n    \"NAME\": \"a\",");
    const std::string item = "\"count\": 3,\n        \"item\": \"b\"";
    ASSERT_NE(json.find(item), std::string::npos) << json;
    json.replace(json.find(item), item.size(), "\"item\": \"b\", \"count\": 3");
    // The file is the same as without the swap, so the order of the output comes from the record's
    // own fields and not from the order in the JSON.
    EXPECT_TRUE(imageOf(json) == converted(image));
}

TEST(Json, BytesAreBase64BothWays) {
    std::string long64;
    // Three bytes of 0xFE are 24 one-and-zero bits that split into 63, 47, 59 and 62, which is
    // "/v7+". A hundred such groups encode the 300 bytes below and use both characters of the
    // alphabet that are not letters or digits.
    for (int i = 0; i < 100; ++i) long64 += "/v7+";
    // Lengths from 0 to 4 bytes go through each kind of ending: two padding characters, one, and
    // none.
    const std::pair<Bytes, std::string> pairs[] = {{"", ""},         {"f", "Zg=="},     {"fo", "Zm8="},
                                                   {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},
                                                   {Bytes("\0\xFF\x10\xFB", 4), "AP8Q+w=="},
                                                   {Bytes(300, '\xFE'), long64}};
    for (const auto& [bytes, text] : pairs) {
        EXPECT_EQ(base64Text(bytes), text);
        Bytes back;
        // An empty result means success; otherwise it holds the position where decoding stopped.
        // The output is appended to, so a fresh buffer is needed for each text.
        EXPECT_FALSE(appendFromBase64(text, back));
        EXPECT_EQ(back, bytes);
    }
    // Where it stops being base64: a length of no four, a character outside the alphabet,
    // padding before the last group.
    const std::pair<std::string, std::size_t> refused[] = {{"Zg=", 3}, {"Zm9v!A==", 4}, {"Zg==Zg==", 2}, {"Z===", 1}};
    for (const auto& [text, at] : refused) {
        Bytes back;
        EXPECT_EQ(appendFromBase64(text, back), at) << text;
    }
}

TEST(Json, IsIndentedOneFieldALineOrCompactOneRecordALine) {
    const Bytes image = file({tes3(2), record("MISC", {sub("NAME", z("gold")), sub("MCDT", f32(0) + u32(1) + u32(0))})});
    // Cut from the start of the record to the end of the document, so the closing bracket and the
    // final line break are held to the expected text as well.
    EXPECT_EQ(jsonOf(image).substr(jsonOf(image).find("  {\n    \"type\": \"MiscItem\"")),
              "  {\n"
              "    \"type\": \"MiscItem\",\n"
              "    \"flags\": 0,\n"
              "    \"NAME\": \"gold\",\n"
              "    \"MCDT\": {\n"
              "      \"weight\": 0,\n"
              "      \"value\": 1,\n"
              "      \"third\": 0\n"
              "    }\n"
              "  }\n"
              "]\n");
    // Compact form drops the spaces but keeps a line break before each record, so a line still
    // holds one record.
    const std::string compact = jsonOf(image, kDefaultCodePage, true);
    EXPECT_EQ(compact.substr(compact.find("\n{\"type\":\"MiscItem\"")),
              "\n{\"type\":\"MiscItem\",\"flags\":0,\"NAME\":\"gold\",\"MCDT\":{\"weight\":0,\"value\":1,\"third\":0}}\n]\n");
    EXPECT_TRUE(imageOf(compact) == converted(image));
}

TEST(Json, AFileOfManyRecordsIsWrittenInBatchesThatJoinUp) {
    // More small records than one batch takes, then large ones, fewer than a batch's bytes
    // allow: the batches end by count and by bytes.
    std::vector<Bytes> records{tes3(40004)};
    // Name and value both carry the index, so a record lost, doubled or out of place where two
    // batches meet changes the bytes.
    for (int i = 0; i < 40000; ++i)
        records.push_back(
            record("MISC", {sub("NAME", z("misc_" + std::to_string(i))), sub("MCDT", f32(0) + u32(i) + u32(0))}));
    // Four landscapes of 1,500,000 bytes, 6 MB before base64, each filled with its own letter so
    // that two swapped ones would show.
    for (int i = 0; i < 4; ++i)
        records.push_back(record("LAND", {sub("VHGT", Bytes(1500000, static_cast<char>('a' + i)))}));
    Bytes image;
    for (const Bytes& r : records) image += r;
    for (bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact" : "indented");
        const std::string json = jsonOf(image, kDefaultCodePage, compact);
        EXPECT_TRUE(imageOf(json) == converted(image));
        // The text must not depend on how the work is shared out: one worker has to give the same
        // JSON as the run before it.
        setWorkerCount(1);
        EXPECT_TRUE(jsonOf(image, kDefaultCodePage, compact) == json);
        // The worker count outlasts the call, so it is put back to 0 for the next round and for
        // the tests that follow.
        setWorkerCount(0);
    }
}

// The same byte is another letter in another code page: 0xA3 is Ł in windows-1250 but £ in
// windows-1252. The JSON holds UTF-8, so it has to name the page for the bytes to come back.
TEST(Json, TextsAreInTheCodePageTheHeaderNames) {
    struct PageCase {
        CodePage page;
        Bytes bytes;        // in the code page
        std::string utf8;   // the same text
    };
    const PageCase cases[] = {
        {CodePage::Win1250, "\xA3\xF3\x64\x9F", "Łódź"},
        {CodePage::Win1251, "\xCA\xED\xE8\xE3\xE0", "Книга"},
        {CodePage::Win1252, "\x80 caf\xE9", "€ café"},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(codePageName(c.page));
        const Bytes image = withHeader(record("BOOK", {sub("NAME", z("b")), sub("FNAM", z(c.bytes))}));
        const std::string json = jsonOf(image, c.page);
        // The encoding stands in the JSON itself; that is what lets the reader below do without an
        // option.
        EXPECT_NE(json.find("\"encoding\": \"" + std::string(codePageName(c.page)) + "\""), std::string::npos);
        EXPECT_NE(json.find("\"FNAM\": \"" + c.utf8 + "\""), std::string::npos) << json;
        // Read back without a code page chosen, the Header's is taken.
        JsonDataFile d = readJson(json, {});
        EXPECT_EQ(d.page, c.page);
        EXPECT_TRUE(imageOf(json) == converted(image));
    }
}

TEST(Json, RefusesWhatDescribesNoDataFileAndSaysWhere) {
    const std::string head = "[\n{\"type\": \"Header\", \"HEDR\": {\"version\": 1.3, \"fileType\": 0, \"author\": \"\", "
                             "\"description\": \"\", \"records\": 1}},\n";
    struct Refused {
        const char* name;
        std::string json;
        JsonReadOptions options;
        std::string message;
    };
    // Columns count from 1 and point at what is wrong: in {"type": "Npc", "NAME": 5} the 5 is
    // character 25. A key met twice is reported at its second place, and an absent part at the
    // brace that opens its object. 0x7f800000 is refused after "nan:" because those bits are an
    // infinity, not a NaN. A type the program decodes may not come in as "Raw". In the last case
    // the code page is chosen in the options and contradicts the Header.
    const Refused cases[] = {
        {"not JSON", "[\n{\"type\": \"Header\"}\n{", {}, "line 3, column 1: not valid JSON: missing a comma or ']' after an array element"},
        {"empty", "", {}, "line 1, column 1: not valid JSON: the document is empty"},
        {"no array", "{\"type\": \"Header\"}", {}, "line 1, column 1: expected an array of records"},
        {"a record that is no object", "[\n  3\n]", {}, "line 2, column 3: expected a record: an object with its \"type\""},
        {"type not first", "[{\"flags\": 0, \"type\": \"Header\"}]", {}, "line 1, column 3: expected \"type\" first in each record"},
        {"an unknown type", head + "{\"type\": \"Nope\"}]", {},
         "line 3, column 10: expected a record type (such as \"Header\", \"Npc\", \"Cell\", \"Landscape\" or \"Raw\"), found \"Nope\""},
        {"no header first", "[{\"type\": \"Npc\"}]", {},
         "line 1, column 11: expected the \"Header\" first: a data file begins with its header"},
        {"an unknown field", head + "{\"type\": \"Npc\", \"NAME\": \"a\", \"XXXX\": 1}]", {},
         "line 3, column 30: expected a field of a Npc record (a subrecord's tag, \"flags\", \"hdr\" or \"tail\"), found \"XXXX\""},
        {"a field twice", head + "{\"type\": \"Npc\", \"NAME\": \"a\", \"NAME\": \"b\"}]", {},
         "line 3, column 30: \"NAME\" stands twice in this record"},
        {"a value of the wrong kind", head + "{\"type\": \"Npc\", \"NAME\": 5}]", {},
         "line 3, column 25: expected a text, or an object of its \"bytes\", found 5"},
        {"out of range", head + "{\"type\": \"Light\", \"LHDT\": {\"weight\": 1, \"value\": 1, \"time\": 1, \"radius\": 1, "
                                "\"red\": 256, \"green\": 0, \"blue\": 0, \"flags\": 0}}]", {},
         "line 3, column 84: expected a whole number from 0 to 255, found 256"},
        {"a member missing", head + "{\"type\": \"Class\", \"CLDT\": {\"attributes\": [0, 1]}}]", {},
         "line 3, column 27: expected \"specialization\" in this value (\"attributes\", \"specialization\", \"skills\", "
         "\"playable\", \"autoCalcFlags\")"},
        {"too long a fixed text", head + "{\"type\": \"Npc\", \"NPCS\": [\"" + std::string(33, 's') + "\"]}]", {},
         "line 3, column 26: expected a text of at most 32 bytes, found 33"},
        {"a character the code page lacks", head + "{\"type\": \"Npc\", \"FNAM\": \"Кот\"}]", {},
         "line 3, column 25: expected a text win1252 can hold, found the character \"К\" (U+041A)"},
        {"no base64", head + "{\"type\": \"Script\", \"SCDT\": \"@@@@\"}]", {},
         "line 3, column 28: expected bytes in base64, found \"@@@@\" (not base64 from its character 1)"},
        {"a NaN spelled wrong", head + "{\"type\": \"GlobalVariable\", \"FLTV\": \"nan:0x7f800000\"}]", {},
         "line 3, column 36: expected a number, or \"inf\", \"-inf\", \"nan\" or \"nan:0x\" and the bits of a NaN, found "
         "\"nan:0x7f800000\""},
        {"a group without its first", head + "{\"type\": \"LeveledItem\", \"INAM\": [{\"INTV\": 1}]}]", {},
         "line 3, column 34: expected \"INAM\" in each element of \"INAM\""},
        {"a reference's subrecord out of place", head + "{\"type\": \"Cell\", \"references\": [{\"NAME\": \"x\"}]}]", {},
         "line 3, column 34: \"NAME\" cannot stand here in \"references\""},
        {"a Raw record of a decoded type", head + "{\"type\": \"Raw\", \"tag\": \"NPC_\"}]", {},
         "line 3, column 24: expected the tag of a record kept undecoded, found \"NPC_\", a record of type \"Npc\""},
        {"a code page other than the one chosen",
         "[{\"type\": \"Header\", \"encoding\": \"win1251\"}]", {CodePage::Win1250, true},
         "line 1, column 33: the Header's texts are in win1251, not in win1250 as chosen"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        const JsonDataFile d = readJson(c.json, c.options);
        // Has to stop the case on failure, as the next line reads the refusal.
        ASSERT_TRUE(d.refusal);
        EXPECT_EQ(d.refusal->describe(), c.message);
        // Refusing also leaves no half-built image behind, although the records before the error
        // had been read by then.
        EXPECT_TRUE(d.image.empty());
    }
}

// The JSON of one record, cut out of the file's JSON, and the file's JSON without it.
std::string withoutRecord(std::string json, const std::string& type) {
    // The search starts at the comma before the record, and the comma is cut with it so that the
    // array stays valid JSON. This works for a record after the first one, and the type must be
    // present: erase() throws when nothing was found.
    const std::size_t at = json.find(",\n  {\n    \"type\": \"" + type + "\"");
    // A line break, two spaces and a brace close a record. Nested objects close further in, so
    // their braces do not match. The 4 added below is the length of this piece.
    const std::size_t end = json.find("\n  }", at + 1);
    return json.erase(at, end + 4 - at);
}

// The target's extension is what tells a conversion to JSON from one to a data file, since the
// commands are otherwise alike.
TEST(JsonCli, ConvertsToJsonAndBackAndTakesHandEdits) {
    TempDir dir;
    const std::string in = dir.write(
        "x.esp", file({tes3(3),
                       record("MISC", {sub("NAME", z("gold")), sub("MCDT", f32(0) + u32(1) + u32(0))}),
                       record("NPC_", {sub("NAME", z("fargoth")), sub("FNAM", z("Fargoth")),
                                       sub("NPCO", i32(1) + fixed("common_shirt_01", 32))})}));
    CliResult r = runCli({"convert", in, dir.at("x.json")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("-Finished writing \"x.json\""), std::string::npos) << r.err;
    r = runCli({"convert", dir.at("x.json"), dir.at("y.esp")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("-Read 3 records from \"x.json\" successfully"), std::string::npos) << r.err;
    ASSERT_EQ(runCli({"convert", in, dir.at("z.esp")}).status, 0);
    // The file that went through JSON is compared with a direct conversion of the same input,
    // which went through the same writer, and not with the input itself.
    EXPECT_TRUE(readBytes(dir.at("y.esp")) == readBytes(dir.at("z.esp")));
    ASSERT_EQ(runCli({"convert", dir.at("x.json"), dir.at("again.json")}).status, 0);
    EXPECT_EQ(readBytes(dir.at("again.json")), readBytes(dir.at("x.json")));

    // A changed name, a removed record, an added inventory line.
    std::string json = readBytes(dir.at("x.json"));
    const std::string name = "\"FNAM\": \"Fargoth\"";
    json.replace(json.find(name), name.size(), "\"FNAM\": \"Fargoth the Brave\"");
    json = withoutRecord(json, "MiscItem");
    // The brace that closes the one inventory element, found together with its last line. The text
    // goes in after it, starting with a comma, to make a second element.
    const std::string item = "\"item\": \"common_shirt_01\"\n      }";
    json.insert(json.find(item) + item.size(), ",\n      {\n        \"count\": 2,\n        \"item\": \"gold\"\n      }");
    dir.write("edited.json", json);
    r = runCli({"convert", dir.at("edited.json"), dir.at("edited.esp")});
    ASSERT_EQ(r.status, 0) << r.err << json;
    r = runCli({"dump", dir.at("edited.esp")});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find("MISC"), std::string::npos) << r.out;
    // Elements are numbered from 0, so the added one is NPCO[1]. "gold" still appears there as a
    // name, though the MISC record it belonged to has been taken out.
    for (const char* line : {"NPC_\t0\tfargoth\tFNAM\tFargoth the Brave\n", "NPC_\t0\tfargoth\tNPCO[0].item\tcommon_shirt_01\n",
                             "NPC_\t0\tfargoth\tNPCO[1].count\t2\n", "NPC_\t0\tfargoth\tNPCO[1].item\tgold\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
}

TEST(JsonCli, RefusedJsonWritesNothingAndNamesItsPlace) {
    TempDir dir;
    const std::string in = dir.write("x.esp", file({tes3(1), record("MISC", {sub("NAME", z("gold"))})}));
    ASSERT_EQ(runCli({"convert", in, dir.at("x.json")}).status, 0);
    std::string json = readBytes(dir.at("x.json"));
    // Replaces six characters, the word and its two quotes, with the bare word. The value then
    // begins at column 13: four spaces, the six of "NAME" in quotes, a colon and a space come
    // before it.
    json.replace(json.find("\"gold\""), 6, "gold");
    dir.write("bad.json", json);
    const CliResult r = runCli({"convert", dir.at("bad.json"), dir.at("out.esp")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("-Failed reading \"bad.json\"."), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(dir.at("bad.json") + ": line 17, column 13: not valid JSON: invalid value."), std::string::npos) << r.err;
    // The JSON is refused before the target is written, so a failed conversion leaves no empty or
    // partial file.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.esp"));

    // The Header names its code page: another chosen is refused; the same, or none, is taken.
    const std::string ru = dir.write("ru.esp", file({tes3(1), record("MISC", {sub("NAME", z("\xEA\xEE\xF2"))})}));
    ASSERT_EQ(runCli({"convert", "--encoding", "win1251", ru, dir.at("ru.json")}).status, 0);
    EXPECT_NE(readBytes(dir.at("ru.json")).find("\"NAME\": \"кот\""), std::string::npos);
    EXPECT_EQ(runCli({"convert", "--encoding", "win1250", dir.at("ru.json"), dir.at("ru2.esp")}).status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "ru2.esp"));
    ASSERT_EQ(runCli({"convert", dir.at("ru.json"), dir.at("ru2.esp")}).status, 0);
    ASSERT_EQ(runCli({"convert", "--encoding", "win1251", ru, dir.at("ru3.esp")}).status, 0);
    // The code page found in the JSON has to give the same bytes as the one named on the command
    // line.
    EXPECT_TRUE(readBytes(dir.at("ru2.esp")) == readBytes(dir.at("ru3.esp")));
}

}  // namespace
}  // namespace vornik
