#include "records/dialogue.hpp"

#include "records/field_rules.hpp"
#include "records/subrecord_tags.hpp"

namespace vornik {
namespace {
using namespace rules;
using namespace subrecords;

// The older DIAL DATA form: four bytes and no dialogue type.
constexpr std::uint32_t kOldDialData = 4;

constexpr Member kTypeMembers[] = {numberAt({}, Scalar::U8)};
constexpr Layout kType = describeBytes(kTypeMembers, 1);
constexpr Member kOldTypeMembers[] = {numberAt({}, Scalar::U32)};
constexpr Layout kOldType = describeBytes(kOldTypeMembers, 4);
constexpr const Layout* kTypeForms[] = {&kType, &kOldType};

// DIAL: NAME, DATA and XIDX also when deleted, then DELE. The topic's ID becomes the read's
// current topic as soon as it is read.
struct TopicState {
    ReadContext& ctx;
};
using Topic = For<DIALRecord, TopicState>;
void takeTopicId(SubrecordReader& r, DIALRecord& rec, TopicState& s) {
    once(rec.name) = r.terminated();
    s.ctx.topic = TopicId(rec.name.text);
}
void putTopicId(RecordWriter& w, const DIALRecord& rec, const Put&) { w.terminated(NAME, rec.name); }
// DATA of size 4 keeps nothing of its bytes and is written back as four zero bytes.
void takeTopicType(SubrecordReader& r, DIALRecord& rec, TopicState&) {
    if (r.size() == kOldDialData) {
        r.value().skip(kOldDialData);
        once(rec.type) = {kOldDialData, 0};
    } else {
        once(rec.type) = r.fixed<std::uint8_t>();
    }
}
void putTopicType(RecordWriter& w, const DIALRecord& rec, const Put&) {
    if (rec.type.size == kOldDialData) w.value(DATA, std::uint32_t{0});
    else w.fixed(DATA, rec.type);
}
constexpr std::tuple kTopicTable{
    Topic::Custom{{"name", FieldSpec::Count::Single, {NAME, textShape()}}, takeTopicId, putTopicId, kept},
    Topic::Custom{{"type", FieldSpec::Count::Single, {DATA, variantShape(kTypeForms)}}, takeTopicType, putTopicType,
                  kept},
    Topic::Fixed<std::uint32_t>{XIDX, "xidx", &DIALRecord::xidx, numberShape(Scalar::U32), kept},
    Topic::Dele{}};

constexpr Member kInfoDataMembers[] = {
    number("type", &InfoData::dialogueType), number("disposition", &InfoData::disposition),
    number("rank", &InfoData::rank),         number("sex", &InfoData::sex),
    number("playerRank", &InfoData::playerRank), number("unused", &InfoData::unused)};
constexpr Layout kInfoData = describe<InfoData>(kInfoDataMembers);

using Response = For<InfoFields>;

// A subrecord most responses lack, held in the response's list of those present, each tag at most
// once: a terminated text (RNAM race, CNAM class, FNAM faction, ANAM cell, DNAM player's faction,
// SNAM sound file, ACDT), or the one byte of a quest flag (QSTN, QSTF, QSTR). ACDT is held for
// reading only and never written.
struct Rare {
    Tag tag;
    std::string_view name;
    bool terminated = true;
    bool written = true;
    static constexpr Deleted keep = Deleted::Dropped;
    bool handles(Tag t) const { return t == tag; }
    bool covers(Tag t) const { return t == tag; }
    void take(SubrecordReader& r, InfoFields& f, NoState&) const {
        if (terminated) {
            TextField text = r.terminated();
            if (f.find(tag)) r.stop();
            f.rare.push_back({tag, std::move(text)}, r.arena());
        } else {
            r.expectSize(1);
            if (f.find(tag)) r.stop();
            f.rare.push_back({tag, r.plain()}, r.arena());
        }
    }
    void put(RecordWriter& w, const InfoFields& f, const Put&) const {
        if (!written) return;
        if (const TextField* text = f.find(tag)) terminated ? w.terminated(tag, *text) : w.plain(tag, *text);
    }
    constexpr FieldSpec fieldSpec() const {
        if (!written) return {};
        return {name, FieldSpec::Count::Single, {tag, terminated ? textShape() : numberShape(Scalar::U8)}};
    }
    Fit check(FormCursor& c, std::uint32_t& count) const {
        if (terminated ? c.size() == 0 : c.size() != 1) return Fit::Ends;
        if (count++ != 0) return Fit::Ends;
        return written ? Fit::Same : Fit::Differs;
    }
};

// One SCVR: the five condition characters and the variable name.
InfoCondition readCondition(SubrecordReader& r) {
    if (r.size() < sizeof(InfoConditionHead)) r.stop();
    InfoCondition c;
    c.size = r.size();
    c.head = r.value().pod<InfoConditionHead>();
    c.variable = r.restAsText();
    return c;
}
// A condition and its operand: only an INTV or FLTV standing right after its SCVR is the
// condition's operand; anywhere else those tags are not part of a response. A seventh condition
// has no slot.
void takeCondition(SubrecordReader& r, InfoFields& f, NoState&) {
    if (f.conditions.size() == kMaxInfoConditions) r.stop();
    f.conditions.push_back(readCondition(r), r.arena());
    const Tag operand = r.peek().tag;
    if (operand == INTV) {
        r.next();
        f.conditions.back().intv = r.fixed<std::int32_t>();
    } else if (operand == FLTV) {
        r.next();
        f.conditions.back().fltv = r.fixed<std::uint32_t>();
    }
}
void putConditions(RecordWriter& w, const InfoFields& f, const Put&) {
    for (const InfoCondition& c : f.conditions) {
        w.sub(SCVR, Bytes(reinterpret_cast<const char*>(&c.head), sizeof c.head).append(c.variable.str()));
        if (c.intv.size != 0) w.fixed(INTV, c.intv);
        else w.fixed(FLTV, c.fltv);
    }
}
Fit fitsCondition(FormCursor& c, std::uint32_t& count) {
    if (count == kMaxInfoConditions || c.size() < sizeof(InfoConditionHead)) return Fit::Ends;
    ++count;
    const Tag operand = c.peek().tag;
    if (operand == INTV || operand == FLTV) {
        c.next();
        if (c.size() != 4) return Fit::Ends;
    }
    return Fit::Same;
}
constexpr FieldSpec kConditions{"conditions",
                                FieldSpec::Count::Group,
                                {SCVR, plainShape()},
                                {SubrecordShape{INTV, numberShape(Scalar::I32)}, SubrecordShape{FLTV, numberShape(Scalar::F32)}},
                                2};

// INFO: its deleted form is INAM, PNAM, NNAM, NAME and DELE.
constexpr std::tuple kResponseTable{
    Response::Text{INAM, "id", &InfoFields::inam, kept},
    Response::Fixed<std::int32_t>{XIDX, "xidx", &InfoFields::xidx, numberShape(Scalar::I32)},
    Response::Text{PNAM, "previous", &InfoFields::pnam, kept},
    Response::Text{NNAM, "next", &InfoFields::nnam, kept},
    Response::Fixed<InfoData>{DATA, "data", &InfoFields::data, fixedShape(kInfoData)},
    Response::Text{ONAM, "actor", &InfoFields::onam},
    Rare{RNAM, "race"},
    Rare{CNAM, "class"},
    Rare{FNAM, "faction"},
    Rare{ANAM, "cell"},
    Rare{DNAM, "playerFaction"},
    Rare{SNAM, "sound"},
    Response::Plain{NAME, "text", &InfoFields::name, kept, true},
    Response::Dele{},
    Rare{QSTN, "questName", false},
    Rare{QSTF, "questFinished", false},
    Rare{QSTR, "questRestarted", false},
    Response::Custom{kConditions, takeCondition, putConditions, Deleted::Dropped, {INTV, FLTV}, fitsCondition},
    Response::Plain{BNAM, "resultScript", &InfoFields::bnam, Deleted::Dropped, true},
    Rare{ACDT, "acdt", true, false}};

constexpr auto kTopicSpecs = specsOf(kTopicTable);
constexpr auto kResponseSpecs = specsOf(kResponseTable);

}  // namespace

void readRecord(SubrecordReader& r, DIALRecord& rec, ReadContext& ctx) {
    // A topic whose ID cannot be read holds the empty ID, and so do the responses after it: the
    // writer then keeps them with this topic rather than with the one before.
    ctx.topic = {};
    TopicState state{ctx};
    readTable(r, rec, [&]() -> DIALRecord& { return rec; }, state, kTopicTable);
}

void writeRecord(RecordWriter& w, const DIALRecord& rec, const WriteContext& ctx) {
    writeTable(w, rec, ctx, kTopicTable);
}

void readRecord(SubrecordReader& r, INFORecord& rec, ReadContext& ctx) {
    rec.topic = ctx.topic;
    NoState none;
    // The response's fields are made when its first subrecord is read.
    readTable(r, rec, [&]() -> InfoFields& { return rec.fields.make(r.arena()); }, none, kResponseTable);
}

void writeRecord(RecordWriter& w, const INFORecord& info, const WriteContext& ctx) {
    writeTable(w, info, *info.fields, ctx, kResponseTable);
}

FieldSpecs fieldSpecs(const DIALRecord&) { return kTopicSpecs; }
FieldSpecs fieldSpecs(const INFORecord&) { return kResponseSpecs; }

void replaceInfoText(INFORecord& info, InfoText which, std::string_view text) {
    // The same text changes nothing (a plain text's size is its length); an empty response
    // keeps its fields unmade.
    if ((which == InfoText::Response ? info->name : info->bnam).text == text) return;
    InfoFields& fields = info.edit();
    TextField& f = which == InfoText::Response ? fields.name : fields.bnam;
    f.size = static_cast<std::uint32_t>(text.size());
    f.text = Text(text);
}

WrittenForm writtenForm(std::type_identity<DIALRecord>, std::string_view data, std::uint32_t flags) {
    return checkTable(data, flags, DIALRecord::dele, kTopicTable);
}
WrittenForm writtenForm(std::type_identity<INFORecord>, std::string_view data, std::uint32_t flags) {
    return checkTable(data, flags, INFORecord::dele, kResponseTable);
}

}  // namespace vornik
