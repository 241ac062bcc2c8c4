#pragma once
// The plugin header as its author sees it: the author and description that mod managers and the
// game's Data Files list show, whether the file is a plugin or a master, and the masters it was
// made against with the file sizes recorded for them. Shown as a block of KEY<TAB>VALUE lines,
// edited either in the loaded store (the window) or by a patch of the TES3 record of a file image,
// which changes only the fields edited and keeps every byte after the TES3 record as it was.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/bytes.hpp"
#include "format/code_page.hpp"
#include "records/tes3.hpp"

namespace vornik {

// HEDR's file types.
inline constexpr std::uint32_t kPluginType = 0;
inline constexpr std::uint32_t kMasterType = 1;
inline constexpr std::uint32_t kSavegameType = 32;

// The longest author and description, in bytes of the code page: the fields are 32 and 256
// bytes, and the game reads each up to its terminating zero.
inline constexpr std::size_t kAuthorLimit = 31;
inline constexpr std::size_t kDescriptionLimit = 255;

struct HeaderMaster {
    std::string name;       // MAST, code-page bytes
    std::uint64_t size = 0;  // DATA: the size of the master's file when the plugin was saved
    bool operator==(const HeaderMaster&) const = default;
};

struct PluginHeader {
    std::uint32_t version = 0;  // HEDR's float, as its 32 bits
    std::uint32_t fileType = kPluginType;
    std::string author;       // code-page bytes up to the field's first zero
    std::string description;  // the same
    std::uint32_t recordCount = 0;  // as stored
    std::vector<HeaderMaster> masters;
    bool operator==(const PluginHeader&) const = default;
};

// The header of a decoded TES3 record; nothing when the record holds no HEDR that could be read.
std::optional<PluginHeader> headerOf(const TES3Record& record);

// "plugin" (0), "master" (1), "savegame" (32), or the number of any other type.
std::string fileTypeName(std::uint32_t type);

// What an author changes. A field left empty keeps what the file has.
struct HeaderEdit {
    std::optional<std::string> author;       // code-page bytes
    std::optional<std::string> description;  // code-page bytes, line breaks as CR LF
    std::optional<std::uint32_t> fileType;
    // By the masters' places: the new recorded size, or nothing to keep it. Shorter than the
    // master list keeps the sizes of the rest.
    std::vector<std::optional<std::uint64_t>> masterSizes;

    bool empty() const;
};

// The part of an edit that changes something: each value that differs from the header's.
HeaderEdit changesFrom(const PluginHeader& header, const HeaderEdit& edit);

// A value typed for the author or description (UTF-8 or code-page bytes alike): "\\" stands for a
// backslash, "\t" for a tab, "\r" for a carriage return and "\n" for a line break, so that a value
// printed by the header listing reads back as it was; any other backslash is itself. Every line
// break not already after a carriage return becomes CR LF, the game's line end.
std::string typedHeaderText(std::string_view typed);

enum class HeaderField { Author, Description };
// "author", "description".
std::string_view fieldName(HeaderField field);
// The longest value of a field, without its terminating zero.
std::size_t fieldLimit(HeaderField field);
// Why a value of length bytes does not fit its field, naming the field, its limit and the
// length; nothing when it fits.
std::optional<std::string> fieldTooLong(HeaderField field, std::size_t length, CodePage page);
// The first value of an edit that does not fit its field, as fieldTooLong says it.
std::optional<std::string> editTooLong(const HeaderEdit& edit, CodePage page);

// Applies an edit to a decoded record, as the window's dialog does; the file writer then writes
// the record with the rest of the store. An author or description is written zero padded.
void applyEdit(TES3Record& record, const HeaderEdit& edit);

// The header of a file image: its first record, the TES3 header, decoded alone.
struct ImageHeader {
    enum class Status {
        Read,
        NotDataFile,  // the image does not begin with a TES3 record
        CutShort,     // the TES3 record runs past the end of the image
        NoHedr,       // the record holds no HEDR of 300 bytes
    };
    Status status = Status::Read;
    std::size_t recordSize = 0;  // the TES3 record's bytes, its 16-byte header included
    PluginHeader header;
    bool ok() const { return status == Status::Read; }
};
ImageHeader readImageHeader(std::string_view image);
// Why a header could not be read, after the file's name: "does not begin with a TES3 record" …
std::string_view imageHeaderProblem(ImageHeader::Status status);

// The image's TES3 record with the edit applied in place: every field edited is overwritten
// where it stands, and every other byte of the record stays. The bytes after the record are not
// part of it: a file patched is this record followed by the rest of the image unchanged. Nothing
// when the record's masters cannot be found where its reader found them.
std::optional<Bytes> patchHeaderRecord(std::string_view image, const ImageHeader& read, const HeaderEdit& edit);

// The header listing of one file: "file", "type", "version", "author", "description", "records"
// and one "master" line per master, each KEY<TAB>VALUE, then an empty line. path is shown as
// given (UTF-8), the texts converted from the code page, both with their line breaks, tabs and
// backslashes escaped. found, when given: each master's line gains the size of its file in the
// folder looked in, or "missing".
std::string headerListing(const std::string& path, const PluginHeader& header, CodePage page,
                          const std::vector<std::optional<std::uint64_t>>* found = nullptr);

// A file of a folder, as the folder was listed: its name (UTF-8, as the core holds names) and size.
struct FolderFile {
    std::string name;
    std::uint64_t size = 0;
};
// The size of each master's file among files: the file of exactly the master's name (converted
// to UTF-8), otherwise the first of the same name without regard to case (the code page's
// letters, as the game's own file look-up on Windows ignores case); nothing when there is none.
std::vector<std::optional<std::uint64_t>> masterFileSizes(const PluginHeader& header,
                                                         const std::vector<FolderFile>& files, CodePage page);

}  // namespace vornik
