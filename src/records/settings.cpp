#include "records/settings.hpp"

#include <cmath>
#include <cstring>

#include "records/field_rules.hpp"
#include "records/subrecord_tags.hpp"

namespace vornik {
namespace {
using namespace rules;
using namespace subrecords;

constexpr float kShortLimit = 32767.0f;
}  // namespace

float roundToFourDecimals(float v) {
    if (!std::isfinite(v)) return v;
    // In double the scaled value is exact enough that a float's own decimals come back unchanged;
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<float>(std::nearbyint(static_cast<double>(v) * 10000.0) / 10000.0);
}

float adjustGlobal(std::string_view name, char type, float value) {
    if (name == "ratskilled") value = 0.0f;
    if (type == 's') {
        // A NaN is no short either.
        if (value >= -kShortLimit && value <= kShortLimit) value = std::nearbyint(value);
        else value = 0.0f;
    }
    return value;
}

namespace {
using GameSetting = For<GMSTRecord>;
// One value only is written: the first one present of STRV, INTV, FLTV. A float keeps four
// decimal places.
void takeFloatSetting(SubrecordReader& r, GMSTRecord& rec, NoState&) {
    once(rec.floatValue) = r.fixed<float>();
    rec.floatValue.value = roundToFourDecimals(rec.floatValue.value);
}
void putIntSetting(RecordWriter& w, const GMSTRecord& rec, const Put&) {
    if (rec.stringValue.size == 0) w.fixed(INTV, rec.intValue);
}
void putFloatSetting(RecordWriter& w, const GMSTRecord& rec, const Put&) {
    if (rec.stringValue.size == 0 && rec.intValue.size == 0) w.fixed(FLTV, rec.floatValue);
}
constexpr std::tuple kGameSettingTable{
    GameSetting::Plain{NAME, "name", &GMSTRecord::name, kept, true},
    GameSetting::Dele{},
    GameSetting::Plain{STRV, "stringValue", &GMSTRecord::stringValue, Deleted::Dropped, true},
    GameSetting::Custom{{"intValue", FieldSpec::Count::Single, {INTV, numberShape(Scalar::I32)}},
                        [](SubrecordReader& r, GMSTRecord& rec, NoState&) { once(rec.intValue) = r.fixed<std::int32_t>(); },
                        putIntSetting, Deleted::Dropped, {}, fitsOnce<4>},
    GameSetting::Custom{{"floatValue", FieldSpec::Count::Single, {FLTV, numberShape(Scalar::F32)}}, takeFloatSetting,
                        putFloatSetting, Deleted::Dropped, {}, fitsOnce<4>}};

// A global's value is adjusted by its name and type as read so far in the record.
using Global = For<GLOBRecord>;
void takeGlobalValue(SubrecordReader& r, GLOBRecord& rec, NoState&) {
    once(rec.value) = r.fixed<float>();
    rec.value.value = adjustGlobal(rec.name.text, rec.type.value, rec.value.value);
}
void putGlobalValue(RecordWriter& w, const GLOBRecord& rec, const Put&) { w.fixed(FLTV, rec.value); }
constexpr std::tuple kGlobalTable{
    Global::Text{NAME, "name", &GLOBRecord::name, kept}, Global::Dele{},
    Global::Fixed<char>{FNAM, "type", &GLOBRecord::type, numberShape(Scalar::Char)},
    Global::Custom{{"value", FieldSpec::Count::Single, {FLTV, numberShape(Scalar::F32)}}, takeGlobalValue,
                   putGlobalValue, Deleted::Dropped, {}, fitsOnce<4>}};

// Whether a float's bits stay as they are through an adjustment.
template <class Adjust>
bool floatKept(std::string_view bits, Adjust&& adjust) {
    float v = 0;
    std::memcpy(&v, bits.data(), sizeof v);
    const float after = adjust(v);
    // The bits compared as bits: a NaN stays itself, 0 and -0 differ.
    std::uint32_t bitsBefore = 0, bitsAfter = 0;
    std::memcpy(&bitsBefore, &v, sizeof bitsBefore);
    std::memcpy(&bitsAfter, &after, sizeof bitsAfter);
    return bitsBefore == bitsAfter;
}

// A start script is written whole when deleted, DELE first.
using StartScript = For<SSCRRecord>;
constexpr std::tuple kStartScriptTable{StartScript::Dele{},
                                       StartScript::Plain{NAME, "name", &SSCRRecord::name, kept, true},
                                       StartScript::Plain{DATA, "data", &SSCRRecord::data, kept, true}};

constexpr auto kGameSettingSpecs = specsOf(kGameSettingTable);
constexpr auto kGlobalSpecs = specsOf(kGlobalTable);
constexpr auto kStartScriptSpecs = specsOf(kStartScriptTable);
}  // namespace

void readRecord(SubrecordReader& r, GMSTRecord& rec, ReadContext&) { readTable(r, rec, kGameSettingTable); }
void writeRecord(RecordWriter& w, const GMSTRecord& rec, const WriteContext& ctx) {
    writeTable(w, rec, ctx, kGameSettingTable);
}
void readRecord(SubrecordReader& r, GLOBRecord& rec, ReadContext&) { readTable(r, rec, kGlobalTable); }
void writeRecord(RecordWriter& w, const GLOBRecord& rec, const WriteContext& ctx) { writeTable(w, rec, ctx, kGlobalTable); }
void readRecord(SubrecordReader& r, SSCRRecord& rec, ReadContext&) { readTable(r, rec, kStartScriptTable); }
void writeRecord(RecordWriter& w, const SSCRRecord& rec, const WriteContext& ctx) {
    writeTable(w, rec, ctx, kStartScriptTable);
}

FieldSpecs fieldSpecs(const GMSTRecord&) { return kGameSettingSpecs; }
FieldSpecs fieldSpecs(const GLOBRecord&) { return kGlobalSpecs; }
FieldSpecs fieldSpecs(const SSCRRecord&) { return kStartScriptSpecs; }

// One value is written, the first present of STRV, INTV and FLTV, and a float keeps four decimals.
WrittenForm writtenForm(std::type_identity<GMSTRecord>, std::string_view data, std::uint32_t flags) {
    WrittenForm form = checkTable(data, flags, GMSTRecord::dele, kGameSettingTable);
    if (!form.asRead) return form;
    const std::string_view decoded = data.substr(0, form.decodedSize);
    const auto s = valueOf(decoded, STRV), i = valueOf(decoded, INTV), f = valueOf(decoded, FLTV);
    if (s.has_value() + i.has_value() + f.has_value() > 1) form.asRead = false;
    if (f && !floatKept(*f, roundToFourDecimals)) form.asRead = false;
    return form;
}
// The value is adjusted by the name and type before it, as the reader adjusts it.
WrittenForm writtenForm(std::type_identity<GLOBRecord>, std::string_view data, std::uint32_t flags) {
    WrittenForm form = checkTable(data, flags, GLOBRecord::dele, kGlobalTable);
    if (!form.asRead) return form;
    const std::string_view decoded = data.substr(0, form.decodedSize);
    if (const auto f = valueOf(decoded, FLTV)) {
        std::string_view name = valueOf(decoded, NAME).value_or(std::string_view());
        if (!name.empty() && name.back() == '\0') name.remove_suffix(1);
        const std::string_view type = valueOf(decoded, FNAM).value_or(std::string_view());
        const char t = type.empty() ? '\0' : type.front();
        if (!floatKept(*f, [&](float v) { return adjustGlobal(name, t, v); })) form.asRead = false;
    }
    return form;
}
WrittenForm writtenForm(std::type_identity<SSCRRecord>, std::string_view data, std::uint32_t flags) {
    return checkTable(data, flags, SSCRRecord::dele, kStartScriptTable);
}

}  // namespace vornik
