#pragma once
// Dialogue records: topics (DIAL) and responses (INFO).
//
// The store keeps topics and responses in two flat arrays. A response knows its topic by name:
// the INFO reader stamps each response with the ID of the topic read last in the file, and the
// file writer puts every topic's responses directly after it.

#include <array>
#include <vector>

#include "records/common.hpp"

namespace vornik {

// A dialogue topic.
struct DIALRecord : RecordBase {
    TextField name;  // NAME: the topic's ID
    // DATA: size 1 holds the dialogue type. Size 4 is an older form whose four bytes carry no
    // type; nothing of it is kept and it is written back as four zero bytes.
    Field<std::uint8_t> type;
    Field<std::uint32_t> xidx;  // XIDX, savegames
    bool operator==(const DIALRecord&) const = default;
};

#pragma pack(push, 1)
// INFO DATA.
struct InfoData {
    std::uint32_t dialogueType = 0;  // 4 marks a journal entry
    std::int32_t disposition = 0;
    std::int8_t rank = 0;        // -1: any
    std::int8_t sex = 0;         // -1: any, 0 male, 1 female
    std::int8_t playerRank = 0;  // -1: any
    std::uint8_t unused = 0;     // kept as read
    bool operator==(const InfoData&) const = default;
};
// The fixed part of an SCVR subrecord, in front of the variable name.
struct InfoConditionHead {
    char index = 0;                  // the condition's position character
    char type = 0;
    std::array<char, 2> function{};
    char comparison = 0;
    bool operator==(const InfoConditionHead&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(InfoData) == 12);
static_assert(sizeof(InfoConditionHead) == 5);

// One condition of a response: an SCVR subrecord and the INTV or FLTV operand right after it.
struct InfoCondition {
    std::uint32_t size = 0;  // SCVR's stored size
    InfoConditionHead head;
    Text variable;                // the rest of SCVR, no terminator
    Field<std::int32_t> intv;     // integer operand
    Field<std::uint32_t> fltv;    // float operand, kept as its bits
    bool operator==(const InfoCondition&) const = default;
};

// A subrecord most responses lack (race, class, faction, cell, player's faction, sound file,
// the quest flags, ACDT), kept as read: a terminated text, or the one byte of a quest flag.
struct InfoSubrecord {
    Tag tag = 0;
    TextField field;
    bool operator==(const InfoSubrecord&) const = default;
};

// The subrecords of one response. The rare ones and the conditions are held in lists of those
// present.
struct InfoFields {
    TextField inam;  // the response's own ID
    TextField pnam;  // the response before this one in the topic's chain; empty for the first
    TextField nnam;  // the response after this one; empty for the last
    Field<InfoData> data;
    TextField onam;  // actor
    TextField name;  // plain: the response text (the journal text of a journal entry)
    // RNAM race, CNAM class, FNAM faction, ANAM cell, DNAM player's faction, SNAM sound file,
    // QSTN/QSTF/QSTR quest name/finished/restarted (one byte each), ACDT (kept as read, never
    // written); in the order read, each tag at most once.
    CompactList<InfoSubrecord> rare;
    CompactList<InfoCondition> conditions;  // at most kMaxInfoConditions, in the order read
    TextField bnam;  // plain: the result script
    Field<std::int32_t> xidx;
    // The rare subrecord of a tag; nullptr when the response has none.
    const TextField* find(Tag tag) const {
        for (const InfoSubrecord& s : rare)
            if (s.tag == tag) return &s.field;
        return nullptr;
    }
    bool operator==(const InfoFields&) const = default;
};
inline constexpr std::size_t kMaxInfoConditions = 6;

// One response of a topic. Its subrecords stand in a box made when the first is read, so a
// response without any costs little more than its header.
struct INFORecord : RecordBase {
    TopicId topic;  // the topic read last when the record was read; not part of the record's bytes
    Boxed<InfoFields> fields;
    // The subrecords to read (empty ones when there are none) and to change.
    const InfoFields* operator->() const { return fields.operator->(); }
    InfoFields& edit() { return fields.make(); }
    bool operator==(const INFORecord&) const = default;
};

// Sets the read's current topic (ctx.topic) to the topic's ID.
void readRecord(SubrecordReader& r, DIALRecord& rec, ReadContext& ctx);
// Puts NAME, DATA, XIDX and, for a deleted topic, DELE. The file writer puts the topic's
// responses after it.
void writeRecord(RecordWriter& w, const DIALRecord& rec, const WriteContext& ctx);

// Takes the topic from ctx.topic. A seventh condition has no slot: the decoded part ends
// there.
void readRecord(SubrecordReader& r, INFORecord& rec, ReadContext& ctx);
void writeRecord(RecordWriter& w, const INFORecord& rec, const WriteContext& ctx);

FieldSpecs fieldSpecs(const DIALRecord& rec);
WrittenForm writtenForm(std::type_identity<DIALRecord>, std::string_view data, std::uint32_t flags);
FieldSpecs fieldSpecs(const INFORecord& rec);
WrittenForm writtenForm(std::type_identity<INFORecord>, std::string_view data, std::uint32_t flags);

// The size rule for text changes: replaces a response's text (NAME) or result script (BNAM) and
// keeps its stored sizes true. The subrecord's size becomes the new length; the record's data
// size moves by the difference, and by 8 more when the subrecord appears (old text empty) or
// disappears (new text empty), since a subrecord of size 0 is not written.
enum class InfoText { Response, ResultScript };
void replaceInfoText(INFORecord& info, InfoText which, std::string_view text);
inline void replaceResponseText(INFORecord& info, std::string_view text) {
    replaceInfoText(info, InfoText::Response, text);
}
inline void replaceResultScript(INFORecord& info, std::string_view text) {
    replaceInfoText(info, InfoText::ResultScript, text);
}

}  // namespace vornik
