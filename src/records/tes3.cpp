#include "records/tes3.hpp"

#include "records/field_rules.hpp"

namespace vornik {
namespace {
using namespace rules;

constexpr Tag HEDR = fourcc("HEDR"), MAST = fourcc("MAST"), DATA = fourcc("DATA"), GMDT = fourcc("GMDT"),
              SCRD = fourcc("SCRD"), SCRS = fourcc("SCRS");
constexpr std::size_t kScreenshotSize = 65536;
}  // namespace

void readRecord(SubrecordReader& r, TES3Record& rec, ReadContext&) {
    readSubrecords(r, rec, [&] {
        switch (r.tag()) {
            case HEDR: once(rec.hedr) = r.fixed<TES3Header>(); return true;
            case MAST: {
                // A MAST is followed by its DATA; a master without one cannot be held.
                SubrecordHeader d = r.peek();
                if (d.tag != DATA || d.size != 8) r.stop();
                TextField name = r.terminated();
                r.next();
                auto data = r.fixed<std::array<std::uint8_t, 8>>();
                rec.masters.push_back({name.size, std::move(name.text), data.size, data.value});
                return true;
            }
            case GMDT: once(rec.gmdt) = r.fixed<TES3GameData>(); return true;
            case SCRD: once(rec.scrd) = r.fixed<std::array<std::uint8_t, 20>>(); return true;
            case SCRS:
                if (rec.scrsSize != 0) r.stop();
                r.expectSize(kScreenshotSize);
                rec.scrs = Bytes(r.value().bytes(kScreenshotSize));
                rec.scrsSize = r.size();
                return true;
            default: return false;
        }
    });
}

void writeRecord(RecordWriter& w, const TES3Record& rec, const WriteContext& ctx) {
    if (rec.hedr.size != 0) {
        TES3Header h = rec.hedr.value;
        h.fileType = ctx.fileType;
        h.recordCount = ctx.total > 0 ? ctx.total - 1 : 0;
        w.value(HEDR, h);
    }
    if (rec.deleted()) {
        w.dele();
        return;
    }
    if (!rec.masters.empty() && !rec.masters.front().name.empty()) {
        for (const MasterFile& m : rec.masters) {
            w.terminated(MAST, {m.mastSize, m.name});
            w.value(DATA, m.data);
        }
    }
    w.fixed(GMDT, rec.gmdt);
    w.fixed(SCRD, rec.scrd);
    if (rec.scrsSize != 0) w.sub(SCRS, rec.scrs);
}

}  // namespace vornik
