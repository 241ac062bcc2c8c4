#include "tools/strings.hpp"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <unordered_map>
#include <unordered_set>

#include "records/field_edit.hpp"
#include "records/named_fields.hpp"
#include "store/parallel.hpp"
#include "store/record_fields.hpp"
#include "store/save_order.hpp"
#include "tools/dialogue_import.hpp"

namespace vornik {
namespace {

constexpr Tag kFnam = fourcc("FNAM"), kText = fourcc("TEXT"), kDesc = fourcc("DESC"), kStrv = fourcc("STRV"),
              kRnam = fourcc("RNAM"), kName = fourcc("NAME"), kData = fourcc("DATA"), kOnam = fourcc("ONAM");
constexpr std::uint32_t kTopicType = 0;    // DIAL DATA: a topic the player asks about
constexpr std::uint32_t kJournalType = 4;  // INFO DATA: a journal entry

// The tags whose records carry a name (FNAM) shown in the game.
constexpr Tag kNamed[] = {fourcc("ACTI"), fourcc("ALCH"), fourcc("APPA"), fourcc("ARMO"), fourcc("BOOK"), fourcc("BSGN"),
                          fourcc("CLAS"), fourcc("CLOT"), fourcc("CONT"), fourcc("CREA"), fourcc("DOOR"), fourcc("FACT"),
                          fourcc("INGR"), fourcc("LIGH"), fourcc("LOCK"), fourcc("MISC"), fourcc("NPC_"), fourcc("PROB"),
                          fourcc("RACE"), fourcc("REGN"), fourcc("REPA"), fourcc("SPEL"), fourcc("WEAP")};
constexpr Tag kDescribed[] = {fourcc("BSGN"), fourcc("CLAS"), fourcc("RACE"), fourcc("SKIL"), fourcc("MGEF")};

bool among(Tag t, std::span<const Tag> tags) { return std::find(tags.begin(), tags.end(), t) != tags.end(); }

// The kind of string a subrecord of a record of this tag is; nothing for the rest.
std::optional<StringKind> kindOf(Tag record, Tag sub) {
    if (sub == kFnam && among(record, kNamed)) return StringKind::Name;
    if ((sub == kText && record == fourcc("BOOK")) || (sub == kDesc && among(record, kDescribed)) ||
        (sub == kStrv && record == fourcc("GMST")))
        return StringKind::Text;
    if (sub == kRnam && record == fourcc("FACT")) return StringKind::RankName;
    if (sub == kName && record == fourcc("DIAL")) return StringKind::Topic;
    if (sub == kName && record == fourcc("INFO")) return StringKind::Response;
    return std::nullopt;
}

constexpr Tag kWithStrings[] = {fourcc("ACTI"), fourcc("ALCH"), fourcc("APPA"), fourcc("ARMO"), fourcc("BOOK"),
                                fourcc("BSGN"), fourcc("CLAS"), fourcc("CLOT"), fourcc("CONT"), fourcc("CREA"),
                                fourcc("DOOR"), fourcc("FACT"), fourcc("INGR"), fourcc("LIGH"), fourcc("LOCK"),
                                fourcc("MISC"), fourcc("NPC_"), fourcc("PROB"), fourcc("RACE"), fourcc("REGN"),
                                fourcc("REPA"), fourcc("SPEL"), fourcc("WEAP"), fourcc("SKIL"), fourcc("MGEF"),
                                fourcc("GMST"), fourcc("DIAL"), fourcc("INFO")};

bool hasStrings(Tag record) { return among(record, kWithStrings); }

// The string fields of one record as its walk names them, copied (the walk's bytes go with it),
// and what the context of a topic or a response needs.
class Picker : public FieldVisitor {
public:
    struct Found {
        Tag tag = 0;
        std::size_t occurrence = 0;
        StringKind kind = StringKind::Text;
        FieldValue::Form form = FieldValue::Form::Plain;
        std::string field;
        Bytes bytes;
    };

    void begin(Tag record) {
        record_ = record;
        count_ = 0;
        flags = 0;
        type = -1;
        disposition = 0;
        actor.clear();
    }
    std::span<const Found> found() const { return {found_.data(), count_}; }

    void field(const FieldName& n, const FieldValue& v) override {
        if (n.of == FieldName::Of::Flags) flags = static_cast<std::uint32_t>(v.integer);
        if (n.of != FieldName::Of::Subrecord) return;
        if (n.tag == kData && v.kind == FieldValue::Kind::Integer) {
            const std::string_view member = n.members.empty() ? std::string_view() : n.members.front().name;
            if (member.empty() || member == "type") type = v.integer;
            else if (member == "disposition") disposition = v.integer;
            return;
        }
        if (v.kind != FieldValue::Kind::Text) return;
        if (n.tag == kOnam && record_ == fourcc("INFO")) actor = v.bytes;
        const std::optional<StringKind> kind = kindOf(record_, n.tag);
        if (!kind) return;
        if (count_ == found_.size()) found_.emplace_back();
        Found& f = found_[count_++];
        f.tag = n.tag;
        f.occurrence = n.index < 0 ? 0 : static_cast<std::size_t>(n.index);
        f.kind = *kind;
        f.form = v.form;
        f.field.clear();
        appendDumpName(n, f.field);
        f.bytes.assign(v.bytes);
    }

    std::uint32_t flags = 0;
    std::int64_t type = -1;  // DATA: a topic's or a response's dialogue type
    std::int64_t disposition = 0;  // a journal entry's index
    Bytes actor;

private:
    Tag record_ = 0;
    std::vector<Found> found_;  // kept between records, so that their buffers are
    std::size_t count_ = 0;
};

// Whether two texts are the same when a line break CR LF counts as LF, as a spreadsheet turns it.
bool sameLines(std::string_view a, std::string_view b) {
    if (a == b) return true;
    std::size_t i = 0, j = 0;
    auto skipCr = [](std::string_view s, std::size_t& k) {
        if (s[k] == '\r' && k + 1 < s.size() && s[k + 1] == '\n') ++k;
    };
    for (; i < a.size() && j < b.size(); ++i, ++j) {
        skipCr(a, i);
        skipCr(b, j);
        if (a[i] != b[j]) return false;
    }
    return i == a.size() && j == b.size();
}
// Every LF that is not part of a CR LF as CR LF: the game's line break.
Bytes breaksAsCrLf(std::string_view s) {
    Bytes out;
    out.reserve(s.size());
    for (std::size_t at = 0;;) {
        const std::size_t lf = s.find('\n', at);
        if (lf == std::string_view::npos) {
            out.append(s.substr(at));
            return out;
        }
        out.append(s.substr(at, lf - at));
        if (lf == 0 || s[lf - 1] != '\r') out += '\r';
        out += '\n';
        at = lf + 1;
    }
}

// The key by which rows and strings are matched: the tag, the ID in lower case, the field.
std::string keyOf(std::string_view type, std::string_view id, std::string_view field, const Letters& letters) {
    std::string k(type);
    k += '\t';
    k += letters.lowerCase(id);
    k += '\t';
    k += field;
    return k;
}
// The same for a row: its ID from UTF-8 into the code page; nothing when it cannot be (no string
// of the file has such an ID).
std::optional<std::string> rowKey(const CsvRow& row, const StringsCsv& csv, CodePage page, const Letters& letters) {
    Bytes id;
    if (appendFromUtf8(page, row.fields[csv.id], id)) return std::nullopt;
    return keyOf(row.fields[csv.type], id, row.fields[csv.field], letters);
}
// A hash of that key (FNV-1a), for the import's many look-ups.
std::uint64_t keyHash(std::string_view type, std::string_view id, std::string_view field, const Letters& letters) {
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&](char c) { h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull; };
    for (char c : type) mix(c);
    mix('\t');
    for (char c : id) mix(letters.lower(c));
    mix('\t');
    for (char c : field) mix(c);
    return h;
}

// "row 12, NPC_ "fargoth" FNAM"
std::string rowName(const CsvRow& row, const StringsCsv& csv) {
    return "row " + std::to_string(row.number) + ", " + std::string(row.fields[csv.type]) + " \"" +
           std::string(row.fields[csv.id]) + "\" " + std::string(row.fields[csv.field]);
}

}  // namespace

std::span<const Tag> stringRecordTags() { return kWithStrings; }

namespace {

// The strings of a run of records in save order, picked on a core: their bytes in one text, and
// for each string where its parts stand there. The record's ID and context stand once for all of
// its strings.
struct PickedStrings {
    struct Part {
        std::uint32_t at = 0, size = 0;
    };
    struct Picked {
        ArrayId array = ArrayId::Unknown;
        std::uint32_t index = 0;
        Tag type = 0, tag = 0;
        std::uint32_t occurrence = 0;
        StringKind kind = StringKind::Text;
        Part id, field, text, zeros, context;
    };
    Bytes bytes;
    std::vector<Picked> strings;

    Part put(std::string_view part) {
        const Part p{static_cast<std::uint32_t>(bytes.size()), static_cast<std::uint32_t>(part.size())};
        bytes += part;
        return p;
    }
    std::string_view view(Part p) const { return std::string_view(bytes).substr(p.at, p.size); }
};

// Picks the strings of one record into out; topic is the ID of the topic whose responses follow.
template <class Records>
void pickStrings(ArrayId array, std::size_t index, const Records& records, std::string_view topic, Picker& picker,
                 PickedStrings& out) {
    const WriteContext ctx;
    const Tag tag = arrayTag(array);
    picker.begin(tag);
    walkFieldsAt(records, index, ctx, picker);
    if (isDeleted(picker.flags) || (tag == fourcc("DIAL") && picker.type != kTopicType)) return;
    const Bytes id = recordIdAt(records, index);
    Bytes context;
    if (tag == fourcc("INFO")) {
        context = topic;
        if (picker.type == kJournalType) context += " / journal " + std::to_string(picker.disposition);
        else if (!picker.actor.empty()) context += " / " + picker.actor;
    } else if (tag == fourcc("SKIL")) {
        context = "skill " + id;
    } else if (tag == fourcc("MGEF")) {
        context = "magic effect " + id;
    }
    PickedStrings::Part idAt, contextAt;
    bool put = false;
    for (const Picker::Found& found : picker.found()) {
        std::string_view text = found.bytes;
        std::string_view zeros;
        if (found.form == FieldValue::Form::Fixed) {
            text = text.substr(0, text.find('\0'));
        } else {
            const std::size_t last = text.find_last_not_of('\0');
            const std::size_t kept = last == std::string_view::npos ? 0 : last + 1;
            zeros = text.substr(kept);
            text = text.substr(0, kept);
        }
        if (text.empty()) continue;
        if (!put) {
            idAt = out.put(id);
            contextAt = out.put(context);
            put = true;
        }
        PickedStrings::Picked& p = out.strings.emplace_back();
        p.array = array;
        p.index = static_cast<std::uint32_t>(index);
        p.type = tag;
        p.tag = found.tag;
        p.occurrence = static_cast<std::uint32_t>(found.occurrence);
        p.kind = found.kind;
        p.id = idAt;
        p.context = contextAt;
        p.field = out.put(found.field);
        p.text = out.put(text);
        p.zeros = out.put(zeros);
    }
}

// The string s of picked as the walk hands it over.
void viewString(const PickedStrings& picked, const PickedStrings::Picked& p, StoreString& s) {
    s.array = p.array;
    s.index = p.index;
    s.type = p.type;
    s.id = picked.view(p.id);
    s.field = picked.view(p.field);
    s.tag = p.tag;
    s.occurrence = p.occurrence;
    s.kind = p.kind;
    s.text = picked.view(p.text);
    s.zeros = picked.view(p.zeros);
    s.context = picked.view(p.context);
}

// The walk of forEachString: onCore(s, text) is called on the cores for each string of a piece in
// turn, and may put what it makes of it in the piece's text; inOrder(picked, text) for each piece
// in save order on the calling thread.
template <class OnCore, class InOrder>
void walkStrings(const RecordStore& store, std::span<const Tag> types, OnCore&& onCore, InOrder&& inOrder) {
    // Records kept as read are named from their bytes, not decoded (store/record_fields.hpp).
    auto wanted = [&](ArrayId array) {
        const Tag tag = arrayTag(array);
        return array != ArrayId::Unknown && hasStrings(tag) && (types.empty() || among(tag, types));
    };
    ArraySet walked;
    for (ArrayId array : writerOrder()) walked[static_cast<std::size_t>(array)] = wanted(array);
    checkWrittenForms(store, walked);
    // The records are independent of one another but for a response's topic, the topic before it
    // in save order, which each batch notes first. The strings of each batch are then picked on
    // the machine's cores, a few records to a piece, and handed to f in order by the calling
    // thread while the others pick the next batch: walking a record's fields to name them is most
    // of the work, f (matching, converting, the CSV's rows) the rest. Batches of a megabyte of
    // records keep what two of them pick small.
    constexpr std::size_t kStringBatchBytes = std::size_t{1} << 20, kPieceRecords = 64;
    constexpr std::uint32_t kNoTopic = static_cast<std::uint32_t>(-1);
    std::uint32_t lastTopic = kNoTopic;
    std::vector<std::uint32_t> topicBefore;
    struct alignas(64) Piece {
        PickedStrings picked;
        std::string text;
    };
    BatchesInOrder<Piece> pieces;
    auto handOut = [&](std::span<const Piece> done) {
        for (const Piece& piece : done) inOrder(piece.picked, piece.text);
    };
    forEachBatchInSaveOrder(
        store, Responses::Written,
        [&](ArrayId array, std::size_t, const auto&) { return array == ArrayId::DIAL || wanted(array); },
        kStringBatchBytes, [&](std::span<const RecordPlace> batch) {
            topicBefore.resize(batch.size());
            for (std::size_t k = 0; k < batch.size(); ++k) {
                if (batch[k].id == ArrayId::DIAL) lastTopic = batch[k].index;
                topicBefore[k] = lastTopic;
            }
            pieces.run(
                (batch.size() + kPieceRecords - 1) / kPieceRecords,
                [&](std::size_t piece, Piece& slot) {
                    PickedStrings& picked = slot.picked;
                    picked.bytes.clear();
                    picked.strings.clear();
                    slot.text.clear();
                    Picker picker;
                    Bytes topic;
                    std::uint32_t topicIndex = kNoTopic;
                    for (std::size_t k = piece * kPieceRecords, end = std::min(batch.size(), k + kPieceRecords);
                         k < end; ++k) {
                        const RecordPlace& at = batch[k];
                        if (!wanted(at.id)) continue;
                        if (at.id == ArrayId::INFO && topicBefore[k] != topicIndex) {
                            topicIndex = topicBefore[k];
                            topic = topicIndex == kNoTopic ? Bytes() : recordIdAt(store.DIAL, topicIndex);
                        }
                        store.visit(at.id, [&](const auto& records) {
                            using T = typename std::decay_t<decltype(records)>::value_type;
                            if constexpr (!std::is_same_v<T, RawRecord>)
                                pickStrings(at.id, at.index, records, topic, picker, picked);
                        });
                    }
                    StoreString s;
                    for (const PickedStrings::Picked& p : picked.strings) {
                        viewString(picked, p, s);
                        onCore(std::as_const(s), slot.text);
                    }
                },
                handOut);
        });
    pieces.finish(handOut);
}

}  // namespace

void forEachString(const RecordStore& store, std::span<const Tag> types,
                   const std::function<void(const StoreString&)>& f) {
    StoreString s;
    walkStrings(
        store, types, [](const StoreString&, std::string&) {},
        [&](const PickedStrings& picked, const std::string&) {
            for (const PickedStrings::Picked& p : picked.strings) {
                viewString(picked, p, s);
                f(s);
            }
        });
}

std::optional<CsvError> readStringsCsv(std::string_view text, StringsCsv& out) {
    out = {};
    if (auto e = readCsv(text, out)) return e;
    if (out.rows.empty()) return CsvError{1, "the file holds no header row"};
    const CsvRow header = std::move(out.rows.front());
    out.rows.erase(out.rows.begin());
    struct Column {
        const char* name;
        std::size_t* index;
    };
    for (Column c : {Column{"type", &out.type}, Column{"id", &out.id}, Column{"field", &out.field},
                     Column{"original", &out.original}, Column{"translation", &out.translation}}) {
        auto it = std::find(header.fields.begin(), header.fields.end(), c.name);
        if (it == header.fields.end())
            return CsvError{header.line, std::string("the header row has no column \"") + c.name + "\""};
        *c.index = static_cast<std::size_t>(it - header.fields.begin());
    }
    return std::nullopt;
}

bool writeStringsCsv(const RecordStore& store, const StringsExportOptions& o, FileSink& sink,
                     StringsExportCounts& counts) {
    constexpr std::size_t kPiece = 1 << 20;
    const Letters& letters = lettersOf(o.page);
    counts = {};
    // The earlier export's rows of each string, taken in order.
    std::unordered_map<std::string, std::vector<const CsvRow*>> previous;
    std::unordered_map<std::string, std::size_t> taken;
    if (o.previous)
        for (const CsvRow& row : o.previous->rows)
            if (auto key = rowKey(row, *o.previous, o.page, letters)) previous[*key].push_back(&row);

    std::string out = o.previous ? "type,id,field,context,original,translation,status\r\n"
                                 : "type,id,field,context,original,translation\r\n";
    bool ok = true;
    // What is gathered goes to the sink a piece at a time.
    auto written = [&] {
        if (out.size() < kPiece) return;
        ok = sink.write(out);
        out.clear();
    };
    if (!o.previous) {
        // Each row is a function of its string alone: made on the cores, written in order.
        walkStrings(
            store, o.types,
            [&](const StoreString& s, std::string& text) {
                appendCsvRow({toUtf8(o.page, tagText(s.type)), toUtf8(o.page, s.id), s.field,
                              toUtf8(o.page, s.context), toUtf8(o.page, s.text), {}},
                             text);
            },
            [&](const PickedStrings& picked, const std::string& text) {
                counts.rows += picked.strings.size();
                if (!ok) return;
                out += text;
                written();
            });
        return ok && sink.write(out);
    }
    std::string type, id, context, original;
    forEachString(store, o.types, [&](const StoreString& s) {
        if (!ok) return;
        type = toUtf8(o.page, tagText(s.type));
        id = toUtf8(o.page, s.id);
        context = toUtf8(o.page, s.context);
        original = toUtf8(o.page, s.text);
        ++counts.rows;
        const CsvRow* before = nullptr;
        auto it = previous.find(keyOf(tagText(s.type), s.id, s.field, letters));
        if (it != previous.end()) {
            std::size_t& n = taken[it->first];
            if (n < it->second.size()) before = it->second[n++];
        }
        std::string_view translation, status = "new";
        if (!before) {
            ++counts.added;
        } else if (sameLines(before->fields[o.previous->original], original)) {
            translation = before->fields[o.previous->translation];
            status = "kept";
            ++counts.kept;
        } else {
            status = "changed";
            ++counts.changed;
        }
        appendCsvRow({type, id, s.field, context, original, translation, status}, out);
        written();
    });
    return ok && sink.write(out);
}

StringsImportOutcome importStrings(RecordStore& store, const StringsCsv& csv, const StringsImportOptions& o) {
    StringsImportOutcome result;
    const Letters& letters = lettersOf(o.page);

    // Every translation in the code page first: a character it cannot hold stops the import
    // before anything has changed. The rows with a translation, each in the chain of those of the
    // same key hash, in the order of the file.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    struct Row {
        const CsvRow* csv = nullptr;
        std::size_t id = 0, idSize = 0;      // the ID in the code page, in bytes
        std::size_t text = 0, textSize = 0;  // the translation in the code page, in bytes
        std::size_t next = kNone;            // the next row of the same key hash
        bool matched = false;
    };
    struct Chain {
        std::size_t first = kNone, last = kNone;
    };
    std::vector<Row> rows;
    rows.reserve(csv.rows.size());
    Bytes bytes;
    std::unordered_map<std::uint64_t, Chain> chains;
    chains.reserve(csv.rows.size());
    std::vector<Tag> types;  // those the rows name: the strings of other records are not walked
    for (const CsvRow& r : csv.rows) {
        if (r.fields[csv.translation].empty()) continue;
        Row& row = rows.emplace_back();
        row.csv = &r;
        row.text = bytes.size();
        if (auto failure = appendFromUtf8(o.page, r.fields[csv.translation], bytes)) {
            result.status = StringsImportOutcome::Status::Unholdable;
            result.row = r.number;
            result.failure = *failure;
            return result;
        }
        row.textSize = bytes.size() - row.text;
        row.id = bytes.size();
        if (appendFromUtf8(o.page, r.fields[csv.id], bytes)) {
            bytes.resize(row.id);  // no string of the file has such an ID
            continue;
        }
        row.idSize = bytes.size() - row.id;
        const std::string_view type = r.fields[csv.type];
        if (type.size() == 4 && !among(tagOf(type), types)) types.push_back(tagOf(type));
        Chain& chain = chains[keyHash(type, std::string_view(bytes).substr(row.id, row.idSize), r.fields[csv.field], letters)];
        const std::size_t at = rows.size() - 1;
        if (chain.first == kNone) chain.first = at;
        else rows[chain.last].next = at;
        chain.last = at;
    }
    const std::string_view all = bytes;
    auto translationOf = [&](const Row& row) { return all.substr(row.text, row.textSize); };

    // Each string of the file against the next row that names it: outdated, unchanged, refused,
    // or to apply.
    struct Change {
        ArrayId array;
        std::size_t index;
        Tag tag;
        std::size_t occurrence;
        StringKind kind;
        const Row* row;
        Bytes text;  // the new text as stored, its zero bytes given back
        std::vector<std::size_t> responses;  // a topic's: those Save writes after it, which go with it
        Bytes was;                           // a topic's: its name before
    };
    // The notes with their rows, put in the order of the rows at the end.
    std::vector<std::pair<std::size_t, std::string>> notes;
    std::vector<Change> changes;
    std::unordered_set<std::string> topicNames, renamedTo;
    const RecordStore& read = store;  // looked at, not changed: the records stay as read
    for (std::size_t d = 0; d < read.DIAL.size(); ++d) topicNames.insert(letters.lowerCase(recordIdAt(read.DIAL, d)));
    // The responses of each topic ID, and the topic Save writes them after; made when a topic is
    // renamed.
    std::unordered_map<std::string_view, std::size_t> topicOf;
    std::unordered_map<std::string_view, std::vector<std::size_t>> responsesOf;
    auto responsesGoingWith = [&](std::size_t topic, std::string_view id) {
        if (topicOf.empty()) {
            topicOf = topicsTakingResponses(read);
            for (std::size_t i = 0; i < read.INFO.size(); ++i) responsesOf[read.INFO.topicOf(i).str()].push_back(i);
        }
        auto owner = topicOf.find(id);
        auto found = responsesOf.find(id);
        return owner != topicOf.end() && owner->second == topic && found != responsesOf.end() ? found->second
                                                                                            : std::vector<std::size_t>();
    };
    std::string shown;
    changes.reserve(rows.size());
    if (!types.empty()) forEachString(store, types, [&](const StoreString& s) {
        const std::string type = tagText(s.type);
        auto it = chains.find(keyHash(type, s.id, s.field, letters));
        if (it == chains.end()) return;
        // The first row of the chain not taken yet that names this string.
        Chain& chain = it->second;
        while (chain.first != kNone && rows[chain.first].matched) chain.first = rows[chain.first].next;
        Row* found = nullptr;
        for (std::size_t i = chain.first; i != kNone && !found; i = rows[i].next) {
            const Row& candidate = rows[i];
            if (!candidate.matched && candidate.csv->fields[csv.type] == type && candidate.csv->fields[csv.field] == s.field &&
                letters.equalIgnoringCase(all.substr(candidate.id, candidate.idSize), s.id))
                found = &rows[i];
        }
        if (!found) return;
        Row& row = *found;
        row.matched = true;
        const CsvRow& r = *row.csv;
        const std::string_view translation = translationOf(row);
        auto note = [&](std::size_t& count, const std::string& why) {
            ++count;
            notes.emplace_back(r.number, rowName(r, csv) + ": " + why);
        };
        shown.clear();
        appendUtf8(o.page, s.text, shown);
        if (!sameLines(r.fields[csv.original], shown)) {
            note(result.outdated, "outdated, the file's text is no longer the original.");
            return;
        }
        if (sameLines(translation, s.text)) {
            ++result.unchanged;
            return;
        }
        Bytes text = breaksAsCrLf(translation);
        if (text.find('\0') != Bytes::npos) {
            note(result.refused, "refused, it holds a zero byte, which would end the text in the game.");
            return;
        }
        if ((s.kind == StringKind::Name || s.kind == StringKind::RankName) && text.size() > kMaxNameLength) {
            note(result.refused, "refused, " + std::to_string(text.size()) + " bytes; a name holds at most " +
                                     std::to_string(kMaxNameLength) + ".");
            return;
        }
        if (s.kind == StringKind::Topic) {
            const std::string lower = letters.lowerCase(text);
            if ((topicNames.contains(lower) && lower != letters.lowerCase(s.text)) || renamedTo.contains(lower)) {
                note(result.refused, "refused, the file has a topic of that name already: the two topics' responses "
                                     "would become one topic's.");
                return;
            }
            renamedTo.insert(lower);
        }
        text += s.zeros;
        changes.push_back({s.array, s.index, s.tag, s.occurrence, s.kind, &row, std::move(text), {}, {}});
        if (s.kind == StringKind::Topic) {
            changes.back().was = s.text;
            changes.back().responses = responsesGoingWith(s.index, Bytes(s.text) += s.zeros);
        }
    });
    for (const Row& row : rows) {
        if (row.matched) continue;
        ++result.unmatched;
        notes.emplace_back(row.csv->number, rowName(*row.csv, csv) + ": unmatched, the file has no such string.");
    }
    auto finish = [&] {
        std::stable_sort(notes.begin(), notes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& n : notes) result.notes.push_back(std::move(n.second));
        return result;
    };
    if (o.strict && result.outdated + result.unmatched + result.refused > 0) {
        result.status = StringsImportOutcome::Status::NotApplied;
        return finish();
    }

    // The changes, record by record: the subrecords of each record edited at once. A record's
    // strings come one after another in the walk, and so do its changes; save order gives each
    // record once.
    struct Group {
        std::size_t first = 0, end = 0;
        void* record = nullptr;  // a record edited by its subrecords
        bool edited = false;
    };
    std::vector<Group> groups;
    for (std::size_t first = 0, end = 0; first < changes.size(); first = end) {
        for (end = first; end < changes.size() && changes[end].array == changes[first].array &&
                          changes[end].index == changes[first].index;)
            ++end;
        groups.push_back({first, end});
    }
    // Records other than responses are edited by their subrecords on the cores, each on its own
    // (an arena the records decoded together share takes a lock). Each is reached for its change
    // here first, on this thread, which decodes its array and marks it changed.
    std::vector<std::size_t> bySubrecords;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const Change& c = changes[groups[g].first];
        if (c.array == ArrayId::INFO) continue;
        store.visit(c.array, [&](auto& records) {
            using T = typename std::decay_t<decltype(records)>::value_type;
            if constexpr (!std::is_same_v<T, RawRecord> && !std::is_same_v<T, CELLRecord>) {
                groups[g].record = &records[c.index];
                bySubrecords.push_back(g);
            }
        });
    }
    parallelFor(bySubrecords.size(), 16, [&](std::size_t begin, std::size_t end) {
        const WriteContext ctx;
        std::vector<SubrecordEdit> edits;
        std::vector<Bytes> values;
        for (std::size_t e = begin; e < end; ++e) {
            Group& group = groups[bySubrecords[e]];
            const std::span<const Change> list(changes.data() + group.first, group.end - group.first);
            edits.clear();
            values.clear();
            values.reserve(list.size());
            for (const Change& c : list) {
                Bytes& v = values.emplace_back(c.text);
                if (c.kind == StringKind::RankName) v.resize(32, '\0');
                else if (c.kind != StringKind::Text) v += '\0';  // a terminated text
            }
            for (std::size_t i = 0; i < list.size(); ++i) edits.push_back({list[i].tag, list[i].occurrence, values[i]});
            store.visit(list.front().array, [&](auto& records) {
                using T = typename std::decay_t<decltype(records)>::value_type;
                if constexpr (!std::is_same_v<T, RawRecord> && !std::is_same_v<T, CELLRecord>)
                    group.edited = editSubrecords(*static_cast<T*>(group.record), ctx, edits);
            });
        }
    });
    for (const Group& group : groups) {
        const std::span<const Change> list(changes.data() + group.first, group.end - group.first);
        const std::size_t index = list.front().index;
        if (list.front().array == ArrayId::INFO) {
            // A response's text: under the size rule, over-long ones through the policy.
            INFORecord& response = store.INFO[index];
            for (const Change& c : list) {
                if (c.text.size() <= kMaxResponseLength || !o.overLong) {
                    replaceResponseText(response, c.text);
                    ++result.applied;
                    continue;
                }
                const Bytes text = o.overLong(response, c.text);
                const CsvRow& r = *c.row->csv;
                if (text == c.text)
                    notes.emplace_back(r.number, rowName(r, csv) + ": " + std::to_string(text.size()) +
                                                     " characters, kept whole.");
                else if (c.text.starts_with(text))
                    notes.emplace_back(r.number, rowName(r, csv) + ": " + std::to_string(c.text.size()) +
                                                     " characters, trimmed to " + std::to_string(text.size()) + ".");
                replaceResponseText(response, text);
                ++result.applied;
            }
            continue;
        }
        for (const Change& c : list) {
            const CsvRow& r = *c.row->csv;
            if (!group.edited) {
                ++result.refused;
                notes.emplace_back(r.number, rowName(r, csv) + ": refused, the record cannot hold the text.");
                continue;
            }
            ++result.applied;
            if (c.kind != StringKind::Topic) continue;
            // The responses of the topic go with it.
            const TopicId renamed(c.text);
            for (std::size_t i : c.responses) store.INFO[i].topic = renamed;
            notes.emplace_back(r.number, "Warning: " + rowName(r, csv) +
                                             " renames a topic: responses of other plugins still name \"" +
                                             toUtf8(o.page, c.was) + "\" and stay with it.");
        }
    }
    return finish();
}

std::string importCountsText(const StringsImportOutcome& o) {
    return "applied " + std::to_string(o.applied) + ", unchanged " + std::to_string(o.unchanged) + ", outdated " +
           std::to_string(o.outdated) + ", unmatched " + std::to_string(o.unmatched) + ", refused " +
           std::to_string(o.refused);
}

}  // namespace vornik
