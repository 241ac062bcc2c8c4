#include "records/scripts.hpp"

#include "records/field_rules.hpp"

namespace vornik {
namespace {
using namespace rules;

constexpr Tag SCHD = fourcc("SCHD"), SCVR = fourcc("SCVR"), SCDT = fourcc("SCDT"), SCTX = fourcc("SCTX"),
              RNAM = fourcc("RNAM"), SLSD = fourcc("SLSD"), SLFD = fourcc("SLFD"), SLCS = fourcc("SLCS");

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

void readVariableNames(SubrecordReader& r, SCPTRecord& rec) {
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

// A subrecord whose stored size says it has a value the record does not hold.
void requireValue(const SCPTRecord& rec, Tag tag, std::uint32_t size, bool empty) {
    if (size == 0 || !empty) return;
    throw WriteError("The script \"" + Bytes(fixedTextView(rec.header.value.name)) + "\" cannot be written: its " +
                         tagText(tag) + " subrecord has a size of " + std::to_string(size) + " but no value.",
                     WriteError::Kind::Warning);
}
}  // namespace

void readRecord(SubrecordReader& r, SCPTRecord& rec, ReadContext&) {
    readSubrecords(r, rec, [&] {
        switch (r.tag()) {
            case SCHD: once(rec.header) = r.fixed<ScriptHeader>(); return true;
            case SCVR: readVariableNames(r, rec); return true;
            case SCDT: once(rec.compiled) = r.plain(); return true;
            case SCTX: once(rec.source) = r.plain(); return true;
            case RNAM: once(rec.reference) = r.plain(); return true;
            case SLSD:
                if (rec.slsdSize != 0) r.stop();
                rec.shortValues = readValues<std::int16_t>(r);
                rec.slsdSize = r.size();
                return true;
            case SLFD:
                if (rec.slfdSize != 0) r.stop();
                rec.floatValues = readValues<float>(r);
                rec.slfdSize = r.size();
                return true;
            case SLCS: once(rec.variableCounts) = r.plain(); return true;
            default: return false;  // DELE included: a script has no deleted form
        }
    });
}

void writeRecord(RecordWriter& w, const SCPTRecord& rec, const WriteContext& ctx) {
    w.fixed(SCHD, rec.header);
    if (rec.scvrSize != 0) w.sub(SCVR, variableNames(rec.shortNames, rec.longNames, rec.floatNames));

    requireValue(rec, SCDT, rec.compiled.size, rec.compiled.text.empty());
    requireValue(rec, SCTX, rec.source.size, rec.source.text.empty());
    requireValue(rec, SLCS, rec.variableCounts.size, rec.variableCounts.text.empty());
    requireValue(rec, SLSD, rec.slsdSize, rec.shortValues.empty());
    requireValue(rec, SLFD, rec.slfdSize, rec.floatValues.empty());
    requireValue(rec, RNAM, rec.reference.size, rec.reference.text.empty());
    w.plain(SCDT, rec.compiled);
    // The source text goes into every file but a savegame, even when empty.
    if (ctx.savegame) w.plain(SCTX, rec.source);
    else w.sub(SCTX, rec.source.text);
    w.plain(SLCS, rec.variableCounts);
    if (rec.slsdSize != 0) w.sub(SLSD, valueBytes(rec.shortValues));
    if (rec.slfdSize != 0) w.sub(SLFD, valueBytes(rec.floatValues));
    w.plain(RNAM, rec.reference);
}

}  // namespace vornik
