#include "records/scripts.hpp"

#include "records/field_rules.hpp"
#include "records/subrecord_tags.hpp"

namespace vornik {
namespace {
using namespace rules;
using namespace subrecords;

// SCVR's value as the writer puts it: for each list, shorts, longs, floats, that is not empty and
// whose first name is not empty, every name followed by a zero byte.
Bytes variableNames(const std::vector<Bytes>& shorts, const std::vector<Bytes>& longs,
                    const std::vector<Bytes>& floats) {
    Bytes out;
    for (const auto* names : {&shorts, &longs, &floats}) {
        if (names->empty() || names->front().empty()) continue;
        for (const Bytes& n : *names) {
            out += n;
            out.push_back('\0');
        }
    }
    return out;
}

void readVariableNames(SubrecordReader& r, SCPTRecord& rec, NoState&) {
    if (rec.scvrSize != 0) r.stop();
    std::string_view v = r.value().peek(r.size());
    if (v.empty() || v.back() != '\0') r.stop();
    // The names stand each followed by a zero byte; the last zero byte ends them all.
    std::vector<Bytes> names;
    std::string_view all = v.substr(0, v.size() - 1);
    if (!all.empty()) {
        for (std::size_t start = 0;;) {
            std::size_t z = all.find('\0', start);
            names.emplace_back(all.substr(start, z - start));
            if (z == std::string_view::npos) break;
            start = z + 1;
        }
    }
    const ScriptHeader& h = rec.header.value;
    if (h.shortCount < 0 || h.longCount < 0 || h.floatCount < 0) r.stop();
    auto shorts = static_cast<std::size_t>(h.shortCount), longs = static_cast<std::size_t>(h.longCount),
         floats = static_cast<std::size_t>(h.floatCount);
    if (shorts + longs + floats != names.size()) r.stop();  // a list that disagrees with its counts

    auto at = names.begin();
    std::vector<Bytes> shortNames(at, at + static_cast<std::ptrdiff_t>(shorts));
    at += static_cast<std::ptrdiff_t>(shorts);
    std::vector<Bytes> longNames(at, at + static_cast<std::ptrdiff_t>(longs));
    at += static_cast<std::ptrdiff_t>(longs);
    std::vector<Bytes> floatNames(at, names.end());
    // A list whose first name is empty is not written; such names cannot be held.
    if (variableNames(shortNames, longNames, floatNames) != v) r.stop();
    r.value().skip(v.size());
    rec.scvrSize = r.size();
    rec.shortNames = std::move(shortNames);
    rec.longNames = std::move(longNames);
    rec.floatNames = std::move(floatNames);
}

// A list of numbers of one width filling its whole subrecord; none at all cannot be held.
template <class T>
std::vector<T> readValues(SubrecordReader& r) {
    if (r.size() == 0 || r.size() % sizeof(T) != 0) r.stop();
    std::vector<T> values(r.size() / sizeof(T));
    for (T& v : values) v = r.value().pod<T>();
    return values;
}

template <class T>
Bytes valueBytes(const std::vector<T>& values) {
    return Bytes(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

// A subrecord whose stored size says it has a value the record does not hold cannot be written.
void requireValue(const SCPTRecord& rec, Tag tag, std::uint32_t size, bool empty) {
    if (size == 0 || !empty) return;
    throw WriteError(WriteError::Reason::SizeWithoutValue, Bytes(fixedTextView(rec.header.value.name)), tag, size);
}

constexpr Member kHeaderMembers[] = {
    text("name", &ScriptHeader::name),           number("shortCount", &ScriptHeader::shortCount),
    number("longCount", &ScriptHeader::longCount), number("floatCount", &ScriptHeader::floatCount),
    number("compiledSize", &ScriptHeader::compiledSize), number("localVarSize", &ScriptHeader::localVarSize)};
constexpr Layout kHeader = describe<ScriptHeader>(kHeaderMembers);

using Script = For<SCPTRecord>;

void putVariableNames(RecordWriter& w, const SCPTRecord& rec, const Put&) {
    if (rec.scvrSize != 0) w.sub(SCVR, variableNames(rec.shortNames, rec.longNames, rec.floatNames));
}
void putCompiled(RecordWriter& w, const SCPTRecord& rec, const Put&) { w.plain(SCDT, rec.compiled); }
// The source text goes into every file but a savegame, even when empty.
void putSource(RecordWriter& w, const SCPTRecord& rec, const Put& p) {
    if (p.ctx.savegame) w.plain(SCTX, rec.source);
    else w.sub(SCTX, rec.source.text);
}
void putVariableCounts(RecordWriter& w, const SCPTRecord& rec, const Put&) {
    w.plain(SLCS, rec.variableCounts);
}
void takeShortValues(SubrecordReader& r, SCPTRecord& rec, NoState&) {
    if (rec.slsdSize != 0) r.stop();
    rec.shortValues = readValues<std::int16_t>(r);
    rec.slsdSize = r.size();
}
void putShortValues(RecordWriter& w, const SCPTRecord& rec, const Put&) {
    if (rec.slsdSize != 0) w.sub(SLSD, valueBytes(rec.shortValues));
}
void takeFloatValues(SubrecordReader& r, SCPTRecord& rec, NoState&) {
    if (rec.slfdSize != 0) r.stop();
    rec.floatValues = readValues<float>(r);
    rec.slfdSize = r.size();
}
void putFloatValues(RecordWriter& w, const SCPTRecord& rec, const Put&) {
    if (rec.slfdSize != 0) w.sub(SLFD, valueBytes(rec.floatValues));
}
void putReference(RecordWriter& w, const SCPTRecord& rec, const Put&) {
    w.plain(RNAM, rec.reference);
}
// A script has no deleted form: every entry is written, and DELE, not part of a script, ends the
// decoded part. SCDT, SCTX, SLCS and RNAM read as absent when empty.
constexpr std::tuple kScriptTable{
    Script::Fixed<ScriptHeader>{SCHD, "header", &SCPTRecord::header, fixedShape(kHeader), kept},
    Script::Custom{{"variables", FieldSpec::Count::Single, {SCVR, namesShape()}}, readVariableNames,
                   putVariableNames, kept},
    Script::Custom{{"compiled", FieldSpec::Count::Single, {SCDT, binaryShape()}},
                   [](SubrecordReader& r, SCPTRecord& rec, NoState&) { once(rec.compiled) = r.plain(); }, putCompiled,
                   kept},
    Script::Custom{{"source", FieldSpec::Count::Single, {SCTX, plainShape()}},
                   [](SubrecordReader& r, SCPTRecord& rec, NoState&) { once(rec.source) = r.plain(); }, putSource,
                   kept},
    Script::Custom{{"variableCounts", FieldSpec::Count::Single, {SLCS, numbersShape(Scalar::I32)}},
                   [](SubrecordReader& r, SCPTRecord& rec, NoState&) { once(rec.variableCounts) = r.plain(); },
                   putVariableCounts, kept},
    Script::Custom{{"shortValues", FieldSpec::Count::Single, {SLSD, numbersShape(Scalar::I16)}}, takeShortValues,
                   putShortValues, kept},
    Script::Custom{{"floatValues", FieldSpec::Count::Single, {SLFD, numbersShape(Scalar::F32)}}, takeFloatValues,
                   putFloatValues, kept},
    Script::Custom{{"reference", FieldSpec::Count::Single, {RNAM, plainShape()}},
                   [](SubrecordReader& r, SCPTRecord& rec, NoState&) { once(rec.reference) = r.plain(); },
                   putReference, kept}};
constexpr auto kScriptSpecs = specsOf(kScriptTable);
}  // namespace

void readRecord(SubrecordReader& r, SCPTRecord& rec, ReadContext&) { readTable(r, rec, kScriptTable); }

// Every size is checked against its value before anything of the record is written.
void writeRecord(RecordWriter& w, const SCPTRecord& rec, const WriteContext& ctx) {
    for (auto [tag, size, empty] : {std::tuple{SCDT, rec.compiled.size, rec.compiled.text.empty()},
                                    std::tuple{SCTX, rec.source.size, rec.source.text.empty()},
                                    std::tuple{SLCS, rec.variableCounts.size, rec.variableCounts.text.empty()},
                                    std::tuple{SLSD, rec.slsdSize, rec.shortValues.empty()},
                                    std::tuple{SLFD, rec.slfdSize, rec.floatValues.empty()},
                                    std::tuple{RNAM, rec.reference.size, rec.reference.text.empty()}})
        requireValue(rec, tag, size, empty);
    writeTable(w, rec, ctx, kScriptTable);
}

FieldSpecs fieldSpecs(const SCPTRecord&) { return kScriptSpecs; }

}  // namespace vornik
