#pragma once
// Settings and globals: game settings (GMST), global variables (GLOB) and start scripts (SSCR).
//
// Two readers change values as they read them: a game setting's float keeps four decimal places,
// and a global's value is adjusted for shorts and for "ratskilled". The changes reach the file
// when it is saved.

#include "records/common.hpp"

namespace vornik {

// A game setting: a named string, integer or float.
struct GMSTRecord : RecordBase {
    TextField name;              // NAME, plain: the setting's ID
    TextField stringValue;       // STRV, plain
    Field<std::int32_t> intValue;  // INTV
    Field<float> floatValue;     // FLTV, rounded to four decimals on reading
    bool operator==(const GMSTRecord&) const = default;
};

// A global script variable.
struct GLOBRecord : RecordBase {
    TextField name;        // NAME, terminated: the global's ID
    Field<char> type;      // FNAM: 's' short, 'l' long, 'f' float
    Field<float> value;    // FLTV, whatever the type
    bool operator==(const GLOBRecord&) const = default;
};

// A start script: a script the game runs when a game starts.
struct SSCRRecord : RecordBase {
    TextField data;  // DATA, plain: a text of digits
    TextField name;  // NAME, plain: the ID of the script to start
    bool operator==(const SSCRRecord&) const = default;
};

// A float rounded to four decimal places, halves to even, as a 32-bit float again. Values with
// four decimals or fewer keep their bits; infinities and NaNs are kept.
float roundToFourDecimals(float v);
// A global's value after reading: 0 for "ratskilled"; a short's value rounded to a whole number,
// halves to even, or 0 when it lies outside -32767 to 32767.
float adjustGlobal(std::string_view name, char type, float value);

void readRecord(SubrecordReader& r, GMSTRecord& rec, ReadContext& ctx);
// NAME, then DELE for a deleted setting, else the first value present of STRV, INTV, FLTV.
void writeRecord(RecordWriter& w, const GMSTRecord& rec, const WriteContext& ctx);
void readRecord(SubrecordReader& r, GLOBRecord& rec, ReadContext& ctx);
// NAME, then DELE for a deleted global, else FNAM and FLTV.
void writeRecord(RecordWriter& w, const GLOBRecord& rec, const WriteContext& ctx);
void readRecord(SubrecordReader& r, SSCRRecord& rec, ReadContext& ctx);
// DELE first for a deleted start script, then NAME and DATA.
void writeRecord(RecordWriter& w, const SSCRRecord& rec, const WriteContext& ctx);

FieldSpecs fieldSpecs(const GMSTRecord& rec);
WrittenForm writtenForm(std::type_identity<GMSTRecord>, std::string_view data, std::uint32_t flags);
FieldSpecs fieldSpecs(const GLOBRecord& rec);
WrittenForm writtenForm(std::type_identity<GLOBRecord>, std::string_view data, std::uint32_t flags);
FieldSpecs fieldSpecs(const SSCRRecord& rec);
WrittenForm writtenForm(std::type_identity<SSCRRecord>, std::string_view data, std::uint32_t flags);

}  // namespace vornik
