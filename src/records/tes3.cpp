#include "records/tes3.hpp"

#include "records/field_rules.hpp"
#include "records/subrecord_tags.hpp"

namespace vornik {
namespace {
using namespace rules;
using namespace subrecords;

constexpr std::size_t kScreenshotSize = 65536;

// HEDR as the file holds it: the version is a float.
constexpr Member kHeaderMembers[] = {numberAt("version", Scalar::F32), numberAt("fileType", Scalar::U32),
                                     textAt("author", 32), textAt("description", 256),
                                     numberAt("records", Scalar::U32)};
constexpr Layout kHeader = describeBytes(kHeaderMembers, sizeof(TES3Header));

constexpr Member kGameDataMembers[] = {bytes("words", &TES3GameData::words), text("text1", &TES3GameData::text1),
                                       number("word", &TES3GameData::word), text("text2", &TES3GameData::text2)};
constexpr Layout kGameData = describe<TES3GameData>(kGameDataMembers);

using Header = For<TES3Record>;

// HEDR with the context's file type, and the records written after it as its record count.
void putHeader(RecordWriter& w, const TES3Record& rec, const Put& p) {
    if (rec.hedr.size == 0) return;
    TES3Header h = rec.hedr.value;
    h.fileType = p.ctx.fileType;
    h.recordCount = p.ctx.total > 0 ? static_cast<std::uint32_t>(p.ctx.total - 1) : 0;
    w.value(HEDR, h);
}

// A MAST is followed by its DATA; a master without one cannot be held. Written only when the
// first master has a name.
void takeMaster(SubrecordReader& r, TES3Record& rec, NoState&) {
    SubrecordHeader d = r.peek();
    if (d.tag != DATA || d.size != 8) r.stop();
    TextField name = r.terminated();
    r.next();
    auto data = r.fixed<std::array<std::uint8_t, 8>>();
    rec.masters.push_back({name.size, std::move(name.text), data.size, data.value});
}
void putMasters(RecordWriter& w, const TES3Record& rec, const Put&) {
    if (rec.masters.empty() || rec.masters.front().name.empty()) return;
    for (const MasterFile& m : rec.masters) {
        w.terminated(MAST, {m.mastSize, m.name});
        w.value(DATA, m.data);
    }
}

// SCRS: a savegame's screenshot, 65,536 bytes.
void takeScreenshot(SubrecordReader& r, TES3Record& rec, NoState&) {
    if (rec.scrsSize != 0) r.stop();
    r.expectSize(kScreenshotSize);
    rec.scrs = Bytes(r.value().bytes(kScreenshotSize));
    rec.scrsSize = r.size();
}
void putScreenshot(RecordWriter& w, const TES3Record& rec, const Put&) {
    if (rec.scrsSize != 0) w.sub(SCRS, rec.scrs);
}

// The header keeps HEDR when deleted. A master's DATA is the size of the master file it was made
// against, a u64.
constexpr std::tuple kHeaderTable{
    Header::Custom{{"header", FieldSpec::Count::Single, {HEDR, fixedShape(kHeader)}},
                   [](SubrecordReader& r, TES3Record& rec, NoState&) { once(rec.hedr) = r.fixed<TES3Header>(); },
                   putHeader, kept},
    Header::Dele{},
    Header::Custom{{"masters", FieldSpec::Count::Group, {MAST, textShape()},
                    {SubrecordShape{DATA, numberShape(Scalar::U64)}}, 1},
                   takeMaster, putMasters, Deleted::Dropped, {DATA}},
    Header::Fixed<TES3GameData>{GMDT, "gameData", &TES3Record::gmdt, fixedShape(kGameData)},
    Header::Fixed<std::array<std::uint8_t, 20>>{SCRD, "scrd", &TES3Record::scrd, binaryShape()},
    Header::Custom{{"screenshot", FieldSpec::Count::Single, {SCRS, binaryShape()}}, takeScreenshot, putScreenshot}};
constexpr auto kHeaderSpecs = specsOf(kHeaderTable);

}  // namespace

void readRecord(SubrecordReader& r, TES3Record& rec, ReadContext&) { readTable(r, rec, kHeaderTable); }
void writeRecord(RecordWriter& w, const TES3Record& rec, const WriteContext& ctx) { writeTable(w, rec, ctx, kHeaderTable); }
FieldSpecs fieldSpecs(const TES3Record&) { return kHeaderSpecs; }

WrittenForm writtenForm(std::type_identity<TES3Record>, std::string_view data, std::uint32_t flags) {
    return checkTable(data, flags, TES3Record::dele, kHeaderTable);
}

}  // namespace vornik
