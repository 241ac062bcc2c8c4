#pragma once
// The tool commands of the main window: each runs against the session, started by its button,
// its menu entry or its Ctrl shortcut. The window decides when a command may start (the
// file-dependent set); the command itself reports through the session's log and services.

namespace vornik {

class Session;

enum class ToolCommand {
    ExportDialogue,  // cmdExport, mnuExport, Ctrl+E
    ImportDialogue,  // cmdImport, mnuImport, Ctrl+I
    DetectLoops,     // cmdLoops, mnuLoops
    Morrowindize,    // cmdSpellCheck, mnuClean, Ctrl+M
    CleanupOptions,  // cmdOptions, mnuOptions, Ctrl+P (also with no file loaded)
    NpcList,         // cmdList, mnuList, Ctrl+L
    EditHeader,      // mnuHeader: File, "Header..."
    ExportStrings,   // mnuExportStrings: Translation, "Export Strings..."
    ImportStrings,   // mnuImportStrings: Translation, "Import Strings..."
};

// Runs one tool command to completion.
void runTool(ToolCommand command, Session& session);

}  // namespace vornik
