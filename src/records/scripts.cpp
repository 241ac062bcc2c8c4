#include "records/scripts.hpp"

#include <cstring>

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
// The fits of the written form. A plain text read as absent when empty is not written back; an
// empty source text comes back only into a file that is no savegame, so it is not taken as written.
Fit fitsVariableNames(FormCursor& c, std::uint32_t& count) {
    return count++ != 0 || c.size() == 0 || c.value().back() != '\0' ? Fit::Ends : Fit::Same;
}
Fit fitsPlain(FormCursor& c, std::uint32_t& count) {
    if (count++ != 0) return Fit::Ends;
    return c.size() == 0 ? Fit::Differs : Fit::Same;
}
template <std::uint32_t Width>
Fit fitsValues(FormCursor& c, std::uint32_t& count) {
    return count++ != 0 || c.size() == 0 || c.size() % Width != 0 ? Fit::Ends : Fit::Same;
}

// A script has no deleted form: every entry is written, and DELE, not part of a script, ends the
// decoded part. SCDT, SCTX, SLCS and RNAM read as absent when empty.
constexpr std::tuple kScriptTable{
    Script::Fixed<ScriptHeader>{SCHD, "header", &SCPTRecord::header, fixedShape(kHeader), kept},
    Script::Custom{{"variables", FieldSpec::Count::Single, {SCVR, namesShape()}}, readVariableNames,
                   putVariableNames, kept, {}, fitsVariableNames},
    Script::Custom{{"compiled", FieldSpec::Count::Single, {SCDT, binaryShape()}},
                   [](SubrecordReader& r, SCPTRecord& rec, NoState&) { once(rec.compiled) = r.plain(); }, putCompiled,
                   kept, {}, fitsPlain},
    Script::Custom{{"source", FieldSpec::Count::Single, {SCTX, plainShape()}},
                   [](SubrecordReader& r, SCPTRecord& rec, NoState&) { once(rec.source) = r.plain(); }, putSource,
                   kept, {}, fitsPlain},
    Script::Custom{{"variableCounts", FieldSpec::Count::Single, {SLCS, numbersShape(Scalar::I32)}},
                   [](SubrecordReader& r, SCPTRecord& rec, NoState&) { once(rec.variableCounts) = r.plain(); },
                   putVariableCounts, kept, {}, fitsPlain},
    Script::Custom{{"shortValues", FieldSpec::Count::Single, {SLSD, numbersShape(Scalar::I16)}}, takeShortValues,
                   putShortValues, kept, {}, fitsValues<2>},
    Script::Custom{{"floatValues", FieldSpec::Count::Single, {SLFD, numbersShape(Scalar::F32)}}, takeFloatValues,
                   putFloatValues, kept, {}, fitsValues<4>},
    Script::Custom{{"reference", FieldSpec::Count::Single, {RNAM, plainShape()}},
                   [](SubrecordReader& r, SCPTRecord& rec, NoState&) { once(rec.reference) = r.plain(); },
                   putReference, kept, {}, fitsPlain}};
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

// The source text is always written (to every file but a savegame), so a script without one is not
// in its written form; the variable names must be those the header counts, as the reader takes them.
WrittenForm writtenForm(std::type_identity<SCPTRecord>, std::string_view data, std::uint32_t flags) {
    WrittenForm form = checkTable(data, flags, SCPTRecord::dele, kScriptTable);
    if (!form.asRead) return form;
    const std::string_view decoded = data.substr(0, form.decodedSize);
    if (!valueOf(decoded, SCTX)) form.asRead = false;
    if (const auto names = valueOf(decoded, SCVR)) {
        ScriptHeader h{};
        if (const auto header = valueOf(decoded, SCHD)) std::memcpy(&h, header->data(), sizeof h);
        std::vector<Bytes> all;
        const std::string_view joined = names->substr(0, names->size() - 1);
        if (!joined.empty())
            for (std::size_t start = 0;;) {
                const std::size_t z = joined.find('\0', start);
                all.emplace_back(joined.substr(start, z - start));
                if (z == std::string_view::npos) break;
                start = z + 1;
            }
        if (h.shortCount < 0 || h.longCount < 0 || h.floatCount < 0 ||
            static_cast<std::size_t>(h.shortCount) + static_cast<std::size_t>(h.longCount) +
                    static_cast<std::size_t>(h.floatCount) !=
                all.size()) {
            form.asRead = false;
        } else {
            const auto at = all.begin();
            const auto s = static_cast<std::ptrdiff_t>(h.shortCount), l = static_cast<std::ptrdiff_t>(h.longCount);
            if (variableNames({at, at + s}, {at + s, at + s + l}, {at + s + l, all.end()}) != *names)
                form.asRead = false;
        }
    }
    return form;
}

}  // namespace vornik
