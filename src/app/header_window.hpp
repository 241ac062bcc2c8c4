#pragma once
// The header dialog (File, "Header...") as a service: the command fills the fields from the
// store and reads the changes back; the Qt window and the tests each provide their own.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "format/code_page.hpp"
#include "tools/header.hpp"

namespace vornik::platform {

struct HeaderDialogFields {
    std::string fileName;  // the loaded file's name, without its folder
    PluginHeader header;   // as the store holds it
    // Where the masters' files were looked for (UTF-8), and each master's size found there;
    // folderProblem says why nothing could be looked up (no folder, or one that cannot be read).
    std::string folder;
    std::vector<std::optional<std::uint64_t>> found;
    std::string folderProblem;
    bool readOnly = false;  // a savegame's header: shown, not edited
    CodePage codePage = kDefaultCodePage;  // of the header's texts, and of those typed in
    HeaderEdit edit;        // after OK: the fields changed, each value within its limit
};

class HeaderWindow {
public:
    virtual ~HeaderWindow() = default;
    // Shows the dialog modally over the main window. True after OK, with fields.edit set; false
    // after Cancel (or Esc, or the close box), which changes nothing.
    virtual bool show(HeaderDialogFields& fields) = 0;
};

}  // namespace vornik::platform
