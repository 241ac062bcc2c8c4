#include "records/dialogue.hpp"

#include "records/field_rules.hpp"

namespace vornik {
namespace {
using namespace rules;

constexpr Tag NAME = fourcc("NAME"), DATA = fourcc("DATA"), XIDX = fourcc("XIDX"), INAM = fourcc("INAM"),
              PNAM = fourcc("PNAM"), NNAM = fourcc("NNAM"), ONAM = fourcc("ONAM"), RNAM = fourcc("RNAM"),
              CNAM = fourcc("CNAM"), FNAM = fourcc("FNAM"), ANAM = fourcc("ANAM"), DNAM = fourcc("DNAM"),
              SNAM = fourcc("SNAM"), QSTN = fourcc("QSTN"), QSTF = fourcc("QSTF"), QSTR = fourcc("QSTR"),
              ACDT = fourcc("ACDT"), SCVR = fourcc("SCVR"), INTV = fourcc("INTV"), FLTV = fourcc("FLTV"),
              BNAM = fourcc("BNAM");

// The older DIAL DATA form: four bytes and no dialogue type.
constexpr std::uint32_t kOldDialData = 4;

// One SCVR: the five condition characters and the variable name.
InfoCondition readCondition(SubrecordReader& r) {
    if (r.size() < sizeof(InfoConditionHead)) r.stop();
    InfoCondition c;
    c.size = r.size();
    c.head = r.value().pod<InfoConditionHead>();
    c.variable = Text::view(r.value().rest());
    return c;
}
}  // namespace

void readRecord(SubrecordReader& r, DIALRecord& rec, ReadContext& ctx) {
    // A topic whose ID cannot be read holds the empty ID, and so do the responses after it: the
    // writer then keeps them with this topic rather than with the one before.
    ctx.currentTopic.clear();
    ctx.topic = {};
    readSubrecords(r, rec, [&] {
        switch (r.tag()) {
            case NAME:
                once(rec.name) = r.terminated();
                ctx.currentTopic = rec.name.text;
                ctx.topic = TopicId(rec.name.text);
                return true;
            case DATA:
                if (r.size() == kOldDialData) {
                    r.value().skip(kOldDialData);
                    once(rec.type) = {kOldDialData, 0};
                } else {
                    once(rec.type) = r.fixed<std::uint8_t>();
                }
                return true;
            case XIDX: once(rec.xidx) = r.fixed<std::uint32_t>(); return true;
            default: return false;
        }
    });
}

void writeRecord(RecordWriter& w, const DIALRecord& rec, const WriteContext&) {
    w.terminated(NAME, rec.name);
    if (rec.type.size == kOldDialData) w.value(DATA, std::uint32_t{0});
    else w.fixed(DATA, rec.type);
    w.fixed(XIDX, rec.xidx);
    if (rec.deleted()) w.dele();
}

void readRecord(SubrecordReader& r, INFORecord& rec, ReadContext& ctx) {
    rec.topic = ctx.topic;
    readSubrecords(r, rec, [&] {
        InfoFields& f = rec.edit();
        switch (r.tag()) {
            case INAM: once(f.inam) = r.terminated(); return true;
            case PNAM: once(f.pnam) = r.terminated(); return true;
            case NNAM: once(f.nnam) = r.terminated(); return true;
            case DATA: once(f.data) = r.fixed<InfoData>(); return true;
            case ONAM: once(f.onam) = r.terminated(); return true;
            case RNAM:
            case CNAM:
            case FNAM:
            case ANAM:
            case DNAM:
            case SNAM:
            case ACDT: {
                TextField text = r.terminated();
                if (f.find(r.tag())) r.stop();
                f.rare.push_back({r.tag(), std::move(text)});
                return true;
            }
            case NAME: once(f.name) = r.plain(); return true;
            case QSTN:
            case QSTF:
            case QSTR: {
                r.expectSize(1);
                if (f.find(r.tag())) r.stop();
                f.rare.push_back({r.tag(), r.plain()});
                return true;
            }
            case SCVR: {
                if (f.conditions.size() == kMaxInfoConditions) r.stop();  // no slot for a seventh
                f.conditions.push_back(readCondition(r));
                // Only an INTV or FLTV standing right after its SCVR is the condition's operand;
                // anywhere else those tags are not part of a response.
                Tag operand = r.peek().tag;
                if (operand == INTV) {
                    r.next();
                    f.conditions.back().intv = r.fixed<std::int32_t>();
                } else if (operand == FLTV) {
                    r.next();
                    f.conditions.back().fltv = r.fixed<std::uint32_t>();
                }
                return true;
            }
            case BNAM: once(f.bnam) = r.plain(); return true;
            case XIDX: once(f.xidx) = r.fixed<std::int32_t>(); return true;
            default: return false;
        }
    });
}

void writeRecord(RecordWriter& w, const INFORecord& info, const WriteContext&) {
    const InfoFields& rec = *info.fields;
    w.terminated(INAM, rec.inam);
    if (info.deleted()) {
        w.terminated(PNAM, rec.pnam);
        w.terminated(NNAM, rec.nnam);
        w.plain(NAME, rec.name);
        w.dele();
        return;
    }
    w.fixed(XIDX, rec.xidx);
    w.terminated(PNAM, rec.pnam);
    w.terminated(NNAM, rec.nnam);
    w.fixed(DATA, rec.data);
    w.terminated(ONAM, rec.onam);
    auto rare = [&](Tag tag, bool terminated) {
        if (const TextField* f = rec.find(tag)) terminated ? w.terminated(tag, *f) : w.plain(tag, *f);
    };
    for (Tag tag : {RNAM, CNAM, FNAM, ANAM, DNAM, SNAM}) rare(tag, true);
    w.plain(NAME, rec.name);
    for (Tag tag : {QSTN, QSTF, QSTR}) rare(tag, false);
    // ACDT is not written: it is held for reading only.
    for (const InfoCondition& c : rec.conditions) {
        w.sub(SCVR, Bytes(reinterpret_cast<const char*>(&c.head), sizeof c.head).append(c.variable.str()));
        if (c.intv.size != 0) w.fixed(INTV, c.intv);
        else w.fixed(FLTV, c.fltv);
    }
    w.plain(BNAM, rec.bnam);
}

void replaceInfoText(INFORecord& info, InfoText which, Bytes text) {
    // The same text changes nothing (a plain text's size is its length); an empty response
    // keeps its fields unmade.
    if ((which == InfoText::Response ? info->name : info->bnam).text == text) return;
    InfoFields& fields = info.edit();
    TextField& f = which == InfoText::Response ? fields.name : fields.bnam;
    f.size = static_cast<std::uint32_t>(text.size());
    f.text = std::move(text);
}

}  // namespace vornik
