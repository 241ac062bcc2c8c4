#include "records/settings.hpp"

#include <cmath>

#include "records/field_rules.hpp"

namespace vornik {
namespace {
using namespace rules;

constexpr Tag NAME = fourcc("NAME"), STRV = fourcc("STRV"), INTV = fourcc("INTV"), FLTV = fourcc("FLTV"),
              FNAM = fourcc("FNAM"), DATA = fourcc("DATA");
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

void readRecord(SubrecordReader& r, GMSTRecord& rec, ReadContext&) {
    readSubrecords(r, rec, [&] {
        switch (r.tag()) {
            case NAME: once(rec.name) = r.plain(); return true;
            case STRV: once(rec.stringValue) = r.plain(); return true;
            case INTV: once(rec.intValue) = r.fixed<std::int32_t>(); return true;
            case FLTV:
                once(rec.floatValue) = r.fixed<float>();
                rec.floatValue.value = roundToFourDecimals(rec.floatValue.value);
                return true;
            default: return false;
        }
    });
}

void writeRecord(RecordWriter& w, const GMSTRecord& rec, const WriteContext&) {
    w.plain(NAME, rec.name);
    if (rec.deleted()) {
        w.dele();
        return;
    }
    // One value only: the first one present.
    if (rec.stringValue.size != 0) w.plain(STRV, rec.stringValue);
    else if (rec.intValue.size != 0) w.fixed(INTV, rec.intValue);
    else w.fixed(FLTV, rec.floatValue);
}

void readRecord(SubrecordReader& r, GLOBRecord& rec, ReadContext&) {
    readSubrecords(r, rec, [&] {
        switch (r.tag()) {
            case NAME: once(rec.name) = r.terminated(); return true;
            case FNAM: once(rec.type) = r.fixed<char>(); return true;
            case FLTV:
                // Name and type as read so far in this record.
                once(rec.value) = r.fixed<float>();
                rec.value.value = adjustGlobal(rec.name.text, rec.type.value, rec.value.value);
                return true;
            default: return false;
        }
    });
}

void writeRecord(RecordWriter& w, const GLOBRecord& rec, const WriteContext&) {
    if (!writeIdentity(w, rec, rec.name)) return;
    w.fixed(FNAM, rec.type);
    w.fixed(FLTV, rec.value);
}

void readRecord(SubrecordReader& r, SSCRRecord& rec, ReadContext&) {
    readSubrecords(r, rec, [&] {
        switch (r.tag()) {
            case DATA: once(rec.data) = r.plain(); return true;
            case NAME: once(rec.name) = r.plain(); return true;
            default: return false;
        }
    });
}

void writeRecord(RecordWriter& w, const SSCRRecord& rec, const WriteContext&) {
    if (rec.deleted()) w.dele();
    w.plain(NAME, rec.name);
    w.plain(DATA, rec.data);
}

}  // namespace vornik
