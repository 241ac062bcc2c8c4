/*
 * Reads the TES3 record at the start of a file image, lists its values, and changes them either in
 * a decoded record or in the raw bytes. Both ways of reading meet in headerOf: readImageHeader
 * decodes the record through a store and hands it on, and what comes back goes to the listing, to
 * changesFrom and to masterFileSizes. For raw bytes, patchHeaderRecord needs the result of
 * readImageHeader for the same image, and uses layoutOf to find where to write. Neither applyEdit
 * nor patchHeaderRecord checks the length of a text, so editTooLong has to pass an edit first.
 */
#include "tools/header.hpp"

#include <algorithm>
#include <cstring>

#include "format/text_out.hpp"
#include "store/file_reader.hpp"

namespace vornik {
namespace {

constexpr Tag kTES3 = fourcc("TES3"), kHEDR = fourcc("HEDR"), kMAST = fourcc("MAST"), kDATA = fourcc("DATA");
// Both headers start with a four-byte tag and a four-byte size, and neither size counts the header
// itself.
constexpr std::size_t kRecordHeader = 16, kSubrecordHeader = 8;
// HEDR's value is taken to lie byte for byte as TES3Header does, since the patch writes at the
// offsets of its members.
constexpr std::size_t kHedrSize = sizeof(TES3Header);
// Where HEDR's fields stand in its value.
constexpr std::size_t kTypeAt = offsetof(TES3Header, fileType);
constexpr std::size_t kAuthorAt = offsetof(TES3Header, author);
constexpr std::size_t kDescriptionAt = offsetof(TES3Header, description);

// Copies the bytes out because a value in a record may stand at an address not aligned for T.
// There is no bounds check: the caller makes sure that sizeof(T) bytes follow at.
template <class T>
T readAt(std::string_view bytes, std::size_t at) {
    T v;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

template <class T>
void writeAt(Bytes& bytes, std::size_t at, T v) {
    std::memcpy(bytes.data() + at, &v, sizeof v);
}

// A field with no zero in it is taken whole: find then gives npos, and substr stops at the N
// bytes.
template <std::size_t N>
std::string upToZero(const std::array<char, N>& field) {
    std::string_view v(field.data(), N);
    return std::string(v.substr(0, v.find('\0')));
}

// The array starts as all zeros, so nothing of a longer earlier value stays behind the new one. A
// text of N bytes or more is cut to N and leaves no terminating zero, which the limits of 31 and
// 255 prevent when checked beforehand.
template <std::size_t N>
std::array<char, N> zeroPadded(std::string_view text) {
    std::array<char, N> field{};
    std::copy_n(text.begin(), std::min(text.size(), N), field.begin());
    return field;
}

std::uint64_t sizeOf(const std::array<std::uint8_t, 8>& data) {
    std::uint64_t v;
    std::memcpy(&v, data.data(), sizeof v);
    return v;
}

// Where the fields an edit may change stand in a TES3 record: HEDR's value, and each master's
// MAST name and the DATA value after it, found the way the record's reader finds them (the first
// HEDR; a MAST followed at once by a DATA of 8 bytes).
struct RecordLayout {
    // Zero can mean none because a value never stands before byte 24, after the record header and
    // one subrecord header.
    std::size_t hedr = 0;  // 0: none
    struct Master {
        // A view into the record given to layoutOf, valid only while those bytes stay where they
        // are.
        std::string_view name;  // without its zero byte
        std::size_t data = 0;
    };
    std::vector<Master> masters;
};

// Walks the subrecords from byte 16 and stops at the first that does not fit. With a HEDR of 300
// bytes first, its value is at 24 and the next subrecord at 324; a MAST there with a 14-byte name
// has its value at 332, its DATA header at 346 and the size to patch at 354, and the walk goes on
// at 362.
RecordLayout layoutOf(std::string_view record) {
    RecordLayout layout;
    bool hedrSeen = false;
    std::size_t at = kRecordHeader;
    // The first test must come first: it keeps the read of the size inside the record and the
    // subtraction from wrapping below zero.
    auto framed = [&](std::size_t p) {
        return p + kSubrecordHeader <= record.size() &&
               readAt<std::uint32_t>(record, p + 4) <= record.size() - p - kSubrecordHeader;
    };
    while (framed(at)) {
        const Tag tag = readAt<Tag>(record, at);
        const std::uint32_t size = readAt<std::uint32_t>(record, at + 4);
        const std::size_t value = at + kSubrecordHeader;
        std::size_t next = value + size;
        if (tag == kHEDR && !hedrSeen) {
            // Set whatever the size, so a first HEDR of another size leaves hedr at 0 and a later
            // one is not taken in its place.
            hedrSeen = true;
            if (size == kHedrSize) layout.hedr = value;
        } else if (tag == kMAST && size > 0 && framed(next) && readAt<Tag>(record, next) == kDATA &&
                   readAt<std::uint32_t>(record, next + 4) == 8) {
            std::string_view name = record.substr(value, size);
            if (name.back() == '\0') name.remove_suffix(1);
            layout.masters.push_back({name, next + kSubrecordHeader});
            // Steps over the DATA just used as well as the MAST.
            next += kSubrecordHeader + 8;
        }
        at = next;
    }
    return layout;
}

// The value must already be escaped, as a raw tab or line break in it would read as another column
// or line.
void appendLine(std::string& out, std::string_view key, std::string_view value) {
    out += key;
    out += '\t';
    out += value;
    out += '\n';
}

}  // namespace

std::optional<PluginHeader> headerOf(const TES3Record& record) {
    if (record.hedr.size == 0) return std::nullopt;
    const TES3Header& h = record.hedr.value;
    PluginHeader header;
    // The float's bits are copied, not converted, so comparing two headers compares the stored
    // bits exactly.
    std::memcpy(&header.version, h.version.data(), sizeof header.version);
    header.fileType = h.fileType;
    header.author = upToZero(h.author);
    header.description = upToZero(h.description);
    header.recordCount = h.recordCount;
    for (const MasterFile& m : record.masters) header.masters.push_back({std::string(m.name.str()), sizeOf(m.data)});
    return header;
}

std::string fileTypeName(std::uint32_t type) {
    switch (type) {
        case kPluginType: return "plugin";
        case kMasterType: return "master";
        case kSavegameType: return "savegame";
        default: return std::to_string(type);
    }
}

// A list of master sizes with no value in it counts as empty, which matters because changesFrom
// adds an entry for each master it compares, changed or not.
bool HeaderEdit::empty() const {
    return !author && !description && !fileType &&
           std::none_of(masterSizes.begin(), masterSizes.end(), [](const auto& s) { return s.has_value(); });
}

// A field the edit leaves out also compares unequal to the header's value, but what is then
// assigned is the missing value, so it stays left out. Sizes beyond the header's masters are
// dropped.
HeaderEdit changesFrom(const PluginHeader& header, const HeaderEdit& edit) {
    HeaderEdit changes;
    if (edit.author != header.author) changes.author = edit.author;
    if (edit.description != header.description) changes.description = edit.description;
    if (edit.fileType != header.fileType) changes.fileType = edit.fileType;
    for (std::size_t i = 0; i < edit.masterSizes.size() && i < header.masters.size(); ++i) {
        // An entry is added even for an unchanged size, to keep each later size at its master's
        // place.
        changes.masterSizes.emplace_back();
        if (edit.masterSizes[i] != header.masters[i].size) changes.masterSizes.back() = edit.masterSizes[i];
    }
    return changes;
}

std::string typedHeaderText(std::string_view typed) {
    std::string bytes;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        char c = typed[i];
        if (c == '\\' && i + 1 < typed.size()) {
            switch (typed[i + 1]) {
                case '\\': c = '\\'; ++i; break;
                case 't': c = '\t'; ++i; break;
                case 'r': c = '\r'; ++i; break;
                case 'n': c = '\n'; ++i; break;
                // The backslash is kept and i does not move, so the character after it is handled
                // by itself in the next round.
                default: break;
            }
        }
        // Looks at the bytes already put out, so typed and escaped breaks mix freely: "a\nb" gives
        // a, CR, LF, b, while "a\r\nb" gives the same and no second CR.
        if (c == '\n' && (bytes.empty() || bytes.back() != '\r')) bytes += '\r';
        bytes += c;
    }
    return bytes;
}

std::string_view fieldName(HeaderField field) { return field == HeaderField::Author ? "author" : "description"; }

std::size_t fieldLimit(HeaderField field) { return field == HeaderField::Author ? kAuthorLimit : kDescriptionLimit; }

// The length counts code-page bytes, not characters; an author of 31 fits and one of 32 does not.
// The page only supplies the name in the message.
std::optional<std::string> fieldTooLong(HeaderField field, std::size_t length, CodePage page) {
    const std::size_t limit = fieldLimit(field);
    if (length <= limit) return std::nullopt;
    return "The " + std::string(fieldName(field)) + " is " + std::to_string(length) + " bytes long in " + std::string(charsetName(page)) +
           "; the field holds at most " + std::to_string(limit) + " bytes and its terminating zero.";
}

std::optional<std::string> editTooLong(const HeaderEdit& edit, CodePage page) {
    if (edit.author)
        if (auto why = fieldTooLong(HeaderField::Author, edit.author->size(), page)) return why;
    if (edit.description)
        if (auto why = fieldTooLong(HeaderField::Description, edit.description->size(), page)) return why;
    return std::nullopt;
}

// Sizes past the record's last master are ignored.
void applyEdit(TES3Record& record, const HeaderEdit& edit) {
    TES3Header& h = record.hedr.value;
    if (edit.author) h.author = zeroPadded<32>(*edit.author);
    if (edit.description) h.description = zeroPadded<256>(*edit.description);
    if (edit.fileType) h.fileType = *edit.fileType;
    for (std::size_t i = 0; i < edit.masterSizes.size() && i < record.masters.size(); ++i)
        if (const auto& size = edit.masterSizes[i]) std::memcpy(record.masters[i].data.data(), &*size, 8);
}

ImageHeader readImageHeader(std::string_view image) {
    ImageHeader result;
    using Status = ImageHeader::Status;
    if (image.size() < kRecordHeader || readAt<Tag>(image, 0) != kTES3) {
        result.status = Status::NotDataFile;
        return result;
    }
    // Summed in 64 bits so that a stored size near the 32-bit limit cannot wrap, and compared with
    // the image before it is narrowed to size_t.
    const std::uint64_t size = kRecordHeader + std::uint64_t{readAt<std::uint32_t>(image, 4)};
    if (size > image.size()) {
        result.status = Status::CutShort;
        return result;
    }
    result.recordSize = static_cast<std::size_t>(size);
    // The header record alone, through the store's own reader, so that the values shown and
    // edited are those Open reads.
    RecordStore store;
    store.clearAll();
    ReadOptions options;
    options.decoded = ArraySet().set(static_cast<std::size_t>(ArrayId::TES3));
    const ReadResult read = readImage(image.substr(0, result.recordSize), store, options);
    std::optional<PluginHeader> header;
    if (read.ok() && !store.TES3.empty()) header = headerOf(store.TES3.front());
    if (!header) {
        result.status = Status::NoHedr;
        return result;
    }
    result.header = std::move(*header);
    return result;
}

std::string_view imageHeaderProblem(ImageHeader::Status status) {
    switch (status) {
        case ImageHeader::Status::NotDataFile: return "it does not begin with a TES3 record";
        case ImageHeader::Status::CutShort: return "its TES3 record runs past the end of the file";
        case ImageHeader::Status::NoHedr: return "its TES3 record holds no HEDR subrecord of 300 bytes";
        default: return {};
    }
}

// Works on a copy of the record and overwrites fields of fixed size, so the result has exactly
// read.recordSize bytes and the record's stored size stays right.
std::optional<Bytes> patchHeaderRecord(std::string_view image, const ImageHeader& read, const HeaderEdit& edit) {
    if (!read.ok() || read.recordSize > image.size()) return std::nullopt;
    Bytes record(image.substr(0, read.recordSize));
    const RecordLayout layout = layoutOf(record);
    // The masters the reader decoded come first in the record, in the same order.
    if (layout.hedr == 0 || layout.masters.size() < read.header.masters.size()) return std::nullopt;
    // Sizes are written by place, so each name has to match first; otherwise a size could land in
    // another master's DATA.
    for (std::size_t i = 0; i < read.header.masters.size(); ++i)
        if (layout.masters[i].name != read.header.masters[i].name) return std::nullopt;

    if (edit.fileType) writeAt(record, layout.hedr + kTypeAt, *edit.fileType);
    if (edit.author) {
        const auto field = zeroPadded<32>(*edit.author);
        std::memcpy(record.data() + layout.hedr + kAuthorAt, field.data(), field.size());
    }
    if (edit.description) {
        const auto field = zeroPadded<256>(*edit.description);
        std::memcpy(record.data() + layout.hedr + kDescriptionAt, field.data(), field.size());
    }
    for (std::size_t i = 0; i < edit.masterSizes.size() && i < read.header.masters.size(); ++i)
        if (const auto& size = edit.masterSizes[i]) writeAt(record, layout.masters[i].data, *size);
    return record;
}

std::string headerListing(const std::string& path, const PluginHeader& header, CodePage page,
                          const std::vector<std::optional<std::uint64_t>>* found) {
    std::string out;
    appendLine(out, "file", escapedUtf8(path));
    appendLine(out, "type", fileTypeName(header.fileType));
    appendLine(out, "version", floatBitsText(header.version));
    appendLine(out, "author", escaped(page, header.author));
    appendLine(out, "description", escaped(page, header.description));
    appendLine(out, "records", std::to_string(header.recordCount));
    for (std::size_t i = 0; i < header.masters.size(); ++i) {
        const HeaderMaster& m = header.masters[i];
        // The name is escaped before the tab is added, so the separator itself stays a real tab.
        std::string value = escaped(page, m.name) + '\t' + std::to_string(m.size);
        if (found) {
            const bool known = i < found->size() && (*found)[i];
            value += '\t';
            value += known ? std::to_string(*(*found)[i]) : std::string("missing");
        }
        appendLine(out, "master", value);
    }
    out += '\n';
    return out;
}

// Exact names are tried over the whole folder before case is ignored: for a master "A.esm", a file
// "A.esm" wins even when "a.esm" is listed ahead of it.
std::vector<std::optional<std::uint64_t>> masterFileSizes(const PluginHeader& header,
                                                         const std::vector<FolderFile>& files, CodePage page) {
    const Letters& letters = lettersOf(page);
    // Each file's name in the code page, where it can be written in it.
    std::vector<std::optional<std::string>> names;
    for (const FolderFile& f : files) {
        std::string bytes;
        // A name that cannot be converted still gets an empty entry, because names and files are
        // read below with the same index.
        names.push_back(appendFromUtf8(page, f.name, bytes) ? std::nullopt : std::optional(bytes));
    }
    std::vector<std::optional<std::uint64_t>> sizes;
    for (const HeaderMaster& m : header.masters) {
        const std::string utf8 = toUtf8(page, m.name);
        std::optional<std::uint64_t> size;
        for (const FolderFile& f : files)
            if (f.name == utf8) {
                size = f.size;
                break;
            }
        // Tests whether a size was found, not its value, so an exact match of zero bytes still
        // ends the search.
        for (std::size_t i = 0; !size && i < files.size(); ++i)
            if (names[i] && letters.equalIgnoringCase(*names[i], m.name)) size = files[i].size;
        sizes.push_back(size);
    }
    return sizes;
}

}  // namespace vornik
