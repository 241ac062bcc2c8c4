// The records window on a large file: how long it takes to open once the counts show, how long
// a search takes, and how much memory the window adds. Runs the window on Qt's offscreen
// platform (no display needed).
//
//   vornik_benchrecords FILE [RUNS]
//
// Opens FILE as the main window does, then, RUNS times each (median printed): opens the records
// window on its first tag and on INFO (shown and painted), sorts the responses by their text,
// chooses the cell of most fields, and searches all tags for texts that find a record by its ID,
// a few thousand records, most responses and none (the last walks every field of every record),
// alone and in the window. Prints how much the resident memory grew from the counts showing to
// the window's first opening, and to its use (a sort, a search, the largest cell), against the
// file's size.

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/session.hpp"
#include "platform/system.hpp"
#include "platform/unattended.hpp"
#include "tools/dump.hpp"
#include "tools/record_browse.hpp"
#include "ui/frm_main.hpp"
#include "ui/frm_records.hpp"

namespace {

// The resident set in bytes (Linux: /proc/self/statm), 0 where unknown.
std::uint64_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    return resident * 4096;
}

// The median of RUNS timings of f, in seconds.
double median(int runs, const std::function<void()>& f) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e9);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: vornik_benchrecords FILE [RUNS]\n");
        return 2;
    }
    const std::string path = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::ifstream sizeOf(path, std::ios::binary | std::ios::ate);
    const auto fileSize = static_cast<double>(sizeOf.tellg());

    vornik::platform::UnattendedMessageBox messages;
    vornik::platform::CancelledInputBox input;
    vornik::platform::CancelledFileDialog dialog;
    vornik::platform::SteadyTickCounter ticks;
    vornik::Session session(vornik::Platform{messages, input, dialog, ticks});
    vornik::ui::frmMain window(session);
    window.show();
    window.openFile(path);
    QCoreApplication::processEvents();
    if (!session.fileLoaded()) {
        std::fprintf(stderr, "vornik_benchrecords: %s could not be read\n", path.c_str());
        return 1;
    }
    const std::uint64_t before = residentBytes();

    std::printf("== records window on %s: %.0f bytes, %d runs, medians\n", path.c_str(), fileSize, runs);
    // The memory: the window as a run first opens it, then used as a user would: the responses
    // sorted by their text, a search of every tag, the cell of most fields chosen.
    window.showRecords(vornik::ArrayId::INFO);
    QCoreApplication::processEvents();
    const std::uint64_t opened = residentBytes();
    std::uint32_t largest = 0;
    std::size_t most = 0;
    const vornik::WriteContext ctx = vornik::dumpContext(session.store);
    for (std::uint32_t i = 0; i < session.store.CELL.size(); ++i) {
        const std::size_t n = vornik::recordFields(session.store, {vornik::ArrayId::CELL, i}, ctx, session.codePage).size();
        if (n > most) {
            most = n;
            largest = i;
        }
    }
    {
        auto* records = window.findChild<vornik::ui::frmRecords*>();
        records->findChild<QTableView*>(QStringLiteral("grdRecords"))->sortByColumn(4, Qt::AscendingOrder);
        records->search(QStringLiteral("honour"));
        records->choose({vornik::ArrayId::CELL, largest});
        records->repaint();
        QCoreApplication::processEvents();
    }
    const std::uint64_t used = residentBytes();
    // Opening: from the counts showing to the window shown and painted with its tag's records,
    // a new window each time (as the first View, "Records..." of a run makes it).
    auto open = [&](std::optional<vornik::ArrayId> tag) {
        return median(runs, [&] {
            delete window.findChild<vornik::ui::frmRecords*>();
            window.showRecords(tag);
            auto* records = window.findChild<vornik::ui::frmRecords*>();
            records->repaint();
            QCoreApplication::processEvents();
        });
    };
    std::printf("%-40s %8.3f s\n", "open (first tag)", open(std::nullopt));
    std::printf("%-40s %8.3f s\n", "open on INFO", open(vornik::ArrayId::INFO));
    auto* records = window.findChild<vornik::ui::frmRecords*>();
    auto* table = records->findChild<QTableView*>(QStringLiteral("grdRecords"));
    std::printf("%-40s %8.3f s\n", "sort responses by text", median(runs, [&] {
                    table->sortByColumn(4, Qt::AscendingOrder);
                    table->sortByColumn(0, Qt::AscendingOrder);
                }));

    // The fields of the cell of most fields: each reference's subrecords, the rows wrapped.
    const double cell = median(runs, [&] {
        records->choose({vornik::ArrayId::CELL, largest == 0 ? 1u : 0u});
        records->choose({vornik::ArrayId::CELL, largest});
        records->repaint();
    });
    std::printf("%-40s %8.3f s  (%zu fields)\n", "choose the cell of most fields", cell, most);

    // The search alone, then as the window runs it (the table and fields follow the first found).
    const std::vector<vornik::ArrayId> all = records->tagOrder();
    for (const char* text : {"guard_10", "Balmora, Guild", "honour", "qqqqqq"}) {
        std::size_t hits = 0;
        const double t =
            median(runs, [&] { hits = vornik::findRecords(session.store, all, text, session.codePage).size(); });
        std::printf("%-40s %8.3f s  (%zu found)\n", ("search \"" + std::string(text) + "\"").c_str(), t, hits);
    }
    for (const char* text : {"guard_10", "qqqqqq"}) {
        const double t = median(runs, [&] {
            records->search(QString::fromLatin1(text));
            records->repaint();
        });
        std::printf("%-40s %8.3f s\n", ("search in the window \"" + std::string(text) + "\"").c_str(), t);
    }
    auto growth = [&](const char* label, std::uint64_t at) {
        const double grown = static_cast<double>(at) - static_cast<double>(before);
        std::printf("%-40s %8.1f MB  (%.1f%% of the file's size)\n", label, grown / 1e6, 100.0 * grown / fileSize);
    };
    growth("memory grown: window opened", opened);
    growth("memory grown: sorted, searched, browsed", used);
    return 0;
}
