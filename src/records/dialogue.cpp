#include "records/dialogue.hpp"

namespace vornik {
namespace {
constexpr Tag NAME = fourcc("NAME"), DATA = fourcc("DATA"), XIDX = fourcc("XIDX"), INAM = fourcc("INAM"),
              PNAM = fourcc("PNAM"), NNAM = fourcc("NNAM"), ONAM = fourcc("ONAM"), RNAM = fourcc("RNAM"),
              CNAM = fourcc("CNAM"), FNAM = fourcc("FNAM"), ANAM = fourcc("ANAM"), DNAM = fourcc("DNAM"),
              SNAM = fourcc("SNAM"), QSTN = fourcc("QSTN"), QSTF = fourcc("QSTF"), QSTR = fourcc("QSTR"),
              ACDT = fourcc("ACDT"), SCVR = fourcc("SCVR"), INTV = fourcc("INTV"), FLTV = fourcc("FLTV"),
              BNAM = fourcc("BNAM");

// The older DIAL DATA form: four bytes and no dialogue type.
constexpr std::uint32_t kOldDialData = 4;

// A topic's ID. Some editors store it without its zero byte; it is then held whole, its size
// equal to its length, and written back the same way, so that the topic keeps its ID and with it
// its responses.
TextField readTopicId(SubrecordReader& r) {
    std::string_view v = r.value().peek(r.size());
    if (!v.empty() && v.back() != '\0') return r.plain();
    return r.terminated();
}

bool unterminated(const TextField& f) { return f.size != 0 && f.size == f.text.size(); }

// One SCVR: the five condition characters and the variable name.
InfoCondition readCondition(SubrecordReader& r) {
    if (r.size() < sizeof(InfoConditionHead)) r.stop();
    InfoCondition c;
    c.size = r.size();
    c.head = r.value().pod<InfoConditionHead>();
    c.variable = Bytes(r.value().rest());
    return c;
}
}  // namespace

void readRecord(SubrecordReader& r, DIALRecord& rec, ReadContext& ctx) {
    // A topic whose ID cannot be read holds the empty ID, and so do the responses after it: the
    // writer then keeps them with this topic rather than with the one before.
    ctx.currentTopic.clear();
    ctx.topic = {};
    while (r.next()) {
        switch (r.tag()) {
            case NAME:
                rec.name = readTopicId(r);
                ctx.currentTopic = rec.name.text;
                ctx.topic = TopicId(rec.name.text);
                break;
            case DATA:
                if (r.size() == kOldDialData) {
                    r.value().skip(kOldDialData);
                    rec.type = {kOldDialData, 0};
                } else {
                    rec.type = r.fixed<std::uint8_t>();
                }
                break;
            case XIDX: rec.xidx = r.fixed<std::uint32_t>(); break;
            default: return;
        }
    }
}

void writeRecord(RecordWriter& w, const DIALRecord& rec, const WriteContext&) {
    if (unterminated(rec.name)) w.plain(NAME, rec.name);
    else w.terminated(NAME, rec.name);
    if (rec.type.size == kOldDialData) w.value(DATA, std::uint32_t{0});
    else w.fixed(DATA, rec.type);
    w.fixed(XIDX, rec.xidx);
    if (rec.deleted()) w.dele();
}

void readRecord(SubrecordReader& r, INFORecord& rec, ReadContext& ctx) {
    rec.topic = ctx.topic;
    std::size_t conditions = 0;
    while (r.next()) {
        switch (r.tag()) {
            case INAM: rec.inam = r.terminated(); break;
            case PNAM: rec.pnam = r.terminated(); break;
            case NNAM: rec.nnam = r.terminated(); break;
            case DATA: rec.data = r.fixed<InfoData>(); break;
            case ONAM: rec.onam = r.terminated(); break;
            case RNAM: rec.rnam = r.terminated(); break;
            case CNAM: rec.cnam = r.terminated(); break;
            case FNAM: rec.fnam = r.terminated(); break;
            case ANAM: rec.anam = r.terminated(); break;
            case DNAM: rec.dnam = r.terminated(); break;
            case NAME: rec.name = r.plain(); break;
            case SNAM: rec.snam = r.terminated(); break;
            case QSTN: rec.qstn = r.fixed<std::uint8_t>(); break;
            case QSTF: rec.qstf = r.fixed<std::uint8_t>(); break;
            case QSTR: rec.qstr = r.fixed<std::uint8_t>(); break;
            case ACDT: rec.acdt = r.terminated(); break;
            case SCVR: {
                if (conditions == rec.conditions.size()) r.stop();  // no slot for a seventh
                InfoCondition& slot = rec.conditions[conditions];
                slot = readCondition(r);
                ++conditions;
                // Only an INTV or FLTV standing right after its SCVR is the condition's operand;
                // anywhere else those tags are not part of a response.
                Tag operand = r.peek().tag;
                if (operand == INTV) {
                    r.next();
                    slot.intv = r.fixed<std::int32_t>();
                } else if (operand == FLTV) {
                    r.next();
                    slot.fltv = r.fixed<std::uint32_t>();
                }
                break;
            }
            case BNAM: rec.bnam = r.plain(); break;
            case XIDX: rec.xidx = r.fixed<std::int32_t>(); break;
            default: return;
        }
    }
}

void writeRecord(RecordWriter& w, const INFORecord& rec, const WriteContext&) {
    w.terminated(INAM, rec.inam);
    if (rec.deleted()) {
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
    w.terminated(RNAM, rec.rnam);
    w.terminated(CNAM, rec.cnam);
    w.terminated(FNAM, rec.fnam);
    w.terminated(ANAM, rec.anam);
    w.terminated(DNAM, rec.dnam);
    w.terminated(SNAM, rec.snam);
    w.plain(NAME, rec.name);
    w.fixed(QSTN, rec.qstn);
    w.fixed(QSTF, rec.qstf);
    w.fixed(QSTR, rec.qstr);
    // ACDT is not written: it is held for reading only.
    for (const InfoCondition& c : rec.conditions) {
        if (c.size == 0) continue;
        w.sub(SCVR, Bytes(reinterpret_cast<const char*>(&c.head), sizeof c.head) + c.variable);
        if (c.intv.size != 0) w.fixed(INTV, c.intv);
        else w.fixed(FLTV, c.fltv);
    }
    w.plain(BNAM, rec.bnam);
}

void replaceInfoText(INFORecord& info, InfoText which, Bytes text) {
    TextField& f = which == InfoText::Response ? info.name : info.bnam;
    auto oldLength = static_cast<std::uint32_t>(f.text.size());
    auto newLength = static_cast<std::uint32_t>(text.size());
    f.size = newLength;
    info.dataSize += newLength - oldLength;
    if (oldLength == 0 && newLength != 0) info.dataSize += 8;  // the subrecord's header appears
    if (newLength == 0 && oldLength != 0) info.dataSize -= 8;  // and disappears
    f.text = std::move(text);
}

}  // namespace vornik
