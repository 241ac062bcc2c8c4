// header: the TES3 header of each file named, as KEY<TAB>VALUE lines; with an edit option, the
// one file named written back (or to --output) with only its TES3 record changed.

#include <memory>
#include <ostream>

#include "app/header_command.hpp"
#include "cli/cli.hpp"

namespace vornik::cli {
namespace {

// Prints the TES3 headers of the named files, or changes fields in the header of one. The stored
// action sets the session's code page, turns down option combinations that make no sense, then
// calls edit when an edit option was given and list otherwise. Both read through readHeaderFile
// and print through headerListing. The parse and the action share one Args through a shared_ptr;
// its Option pointers belong to the CLI11 app, which must therefore still exist when the action
// runs.
struct Args {
    std::vector<std::string> files;
    std::string encoding = "win1252";
    std::string masters, syncMasters, output, author, description, type;
    CLI::Option* mastersOption = nullptr;
    CLI::Option* syncOption = nullptr;
    CLI::Option* outputOption = nullptr;
    CLI::Option* authorOption = nullptr;
    CLI::Option* descriptionOption = nullptr;
    CLI::Option* typeOption = nullptr;

    // A CLI11 Option tests true when it was given on the command line, whatever its value.
    // --masters only adds to the listing and --output only names the target, so neither counts as
    // an edit.
    bool editing() const { return *authorOption || *descriptionOption || *typeOption || *syncOption; }
};

// A typed author or description as code-page bytes; nothing, with the reason shown, when it holds
// a character the code page cannot hold.
std::optional<std::string> typedValue(Console& c, HeaderField field, const std::string& typed) {
    std::string why;
    std::optional<std::string> bytes = argumentInCodePage(typedHeaderText(typed), c.session.codePage, why);
    if (!bytes) {
        c.messages.show("The " + std::string(fieldName(field)) + " cannot be stored: " + why + ". Nothing has been written.", messages::kTitle,
                        platform::Buttons::OK, platform::Icon::Exclamation);
    }
    return bytes;
}

// Prints the header of each file; 1 when any could not be read (or its masters' folder).
int list(Console& c, const Args& a) {
    // A file that cannot be read only marks the status, and the files after it are still listed; a
    // failed lookup in the masters' folder ends the command at once.
    int status = 0;
    for (const std::string& path : a.files) {
        const std::optional<HeaderFile> file = readHeaderFile(c.session, path);
        if (!file) {
            status = 1;
            continue;
        }
        std::optional<std::vector<std::optional<std::uint64_t>>> found;
        if (*a.mastersOption) {
            found = masterSizesInFolder(c.session, file->read.header, a.masters);
            if (!found) return 1;
        }
        // Without --masters a null pointer is passed, which keeps "not looked up" apart from a
        // master that was looked up and has no size.
        c.out << headerListing(path, file->read.header, c.session.codePage, found ? &*found : nullptr);
    }
    // outputWritten stands first so that it is called even when a file has already failed.
    return outputWritten(c) && status == 0 ? 0 : 1;
}

// Changes the header of the one named file and prints the result. Typed texts are converted before
// the file is read, and master sizes are looked up before the patch is written, so a failure in
// either returns 1 ahead of any write. files.front() relies on FILE being required, and on
// addHeaderCommand turning down more than one file for an edit.
int edit(Console& c, const Args& a) {
    const std::string& path = a.files.front();
    HeaderEdit edit;
    if (*a.authorOption) {
        edit.author = typedValue(c, HeaderField::Author, a.author);
        if (!edit.author) return 1;
    }
    if (*a.descriptionOption) {
        edit.description = typedValue(c, HeaderField::Description, a.description);
        if (!edit.description) return 1;
    }
    // The IsMember check on --type lets through only plugin and master, so anything that is not
    // master here is plugin.
    if (*a.typeOption) edit.fileType = a.type == "master" ? kMasterType : kPluginType;

    const std::optional<HeaderFile> file = readHeaderFile(c.session, path);
    if (!file) return 1;
    const PluginHeader& header = file->read.header;
    if (isSavegameHeader(header, path)) {
        // Shown, not edited: the patch refuses it and says why.
        c.out << headerListing(path, header, c.session.codePage);
        // Only there to fill the parameter: the call is made for its message, and the status is 1
        // whatever it returns.
        PluginHeader unchanged;
        writePatchedHeader(c.session, *file, edit, path, unchanged);
        outputWritten(c);
        return 1;
    }
    int status = 0;
    if (*a.syncOption) {
        const auto sizes = masterSizesInFolder(c.session, header, a.syncMasters);
        if (!sizes) return 1;
        edit.masterSizes = *sizes;
        // sizes is indexed in step with header.masters. An entry without a size is reported and
        // turns the status to 1, but does not stop the write: with three masters and the second
        // missing, the patch still goes ahead with the sizes of the first and third.
        for (std::size_t i = 0; i < header.masters.size(); ++i) {
            if ((*sizes)[i]) continue;
            c.messages.show("The master \"" + toUtf8(c.session.codePage, header.masters[i].name) + "\" is not in \"" +
                                a.syncMasters + "\": its recorded size stays " +
                                std::to_string(header.masters[i].size) + ".",
                            messages::kTitle, platform::Buttons::OK, platform::Icon::Exclamation);
            status = 1;
        }
    }
    const std::string out = *a.outputOption ? a.output : path;
    PluginHeader written;
    if (!writePatchedHeader(c.session, *file, edit, out, written)) return 1;
    std::optional<std::vector<std::optional<std::uint64_t>>> found;
    // The lookup uses the header as written, after any edit. The file has been written by now, so
    // status 1 from here on does not mean that it was left unchanged.
    if (*a.mastersOption) {
        found = masterSizesInFolder(c.session, written, a.masters);
        if (!found) return 1;
    }
    c.out << headerListing(out, written, c.session.codePage, found ? &*found : nullptr);
    return outputWritten(c) ? status : 1;
}

}  // namespace

void addHeaderCommand(CLI::App& app, Action& action) {
    auto args = std::make_shared<Args>();
    CLI::App* cmd = app.add_subcommand(
        "header", "Print the TES3 header of each FILE (KEY<TAB>VALUE lines); with an edit option, change the "
                  "header of FILE and nothing else");
    cmd->add_option("FILE", args->files, "The data files")->required();
    args->mastersOption = cmd->add_option(
        "--masters", args->masters, "A folder: each master line also gives the size of that file there, or missing");
    args->authorOption = cmd->add_option(
        "--author", args->author, "Set the author (at most 31 bytes in the code page; \\n is a line break)");
    args->descriptionOption = cmd->add_option(
        "--description", args->description, "Set the description (at most 255 bytes; \\n is a line break, CR LF)");
    args->typeOption = cmd->add_option("--type", args->type, "Set the file type: plugin or master")
                           ->check(CLI::IsMember({"plugin", "master"}));
    args->syncOption = cmd->add_option("--sync-masters", args->syncMasters,
                                       "A folder: set each master's recorded size to the size of that file there");
    args->outputOption =
        cmd->add_option("--output", args->output, "Write the edited file here instead of over FILE");
    addEncodingOption(*cmd, args->encoding);
    cmd->callback([args, &action] {
        action = [args](Console& c) {
            // This command has no CommonOptions, so it sets the code page itself; list and edit
            // both read it from the session, so it must come first.
            c.session.codePage = codePageNamed(args->encoding).value_or(kDefaultCodePage);
            // Wrong usage gives status 2, apart from the 1 of a failed run, and is found before
            // any file is read.
            if (args->editing() && args->files.size() > 1) {
                c.err << "vornik-cli: header: the edit options change one FILE at a time\n";
                return 2;
            }
            if (*args->outputOption && !args->editing()) {
                c.err << "vornik-cli: header: --output needs an edit option (--author, --description, --type or "
                         "--sync-masters)\n";
                return 2;
            }
            return args->editing() ? edit(c, *args) : list(c, *args);
        };
    });
}

}  // namespace vornik::cli
