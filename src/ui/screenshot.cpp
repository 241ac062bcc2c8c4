// vornik-screenshot OUTDIR [FILE] [--records FILE]: renders the windows to PNG files in OUTDIR:
// frmMain.png (the main window with FILE loaded, or a small sample plugin of a long name made on
// the spot, saved once so that the log shows a save), frmAbout.png, frmOptions.png (a few clean-up
// options chosen), frmINFO.png (the response editor on a response of a long topic), frmHeader.png
// (the header dialog of a plugin of three masters, one of another size and one missing),
// frmReview.png (the review of a clean-up of a few sample responses, one of them unchecked) and
// records.png (the records window on the file of --records, or on FILE, searching the
// responses). Questions are answered without a person: Yes To All at unknown records.

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QCheckBox>
#include <QPixmap>
#include <QTreeView>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <string>

#include <QMenu>

#include "app/session.hpp"
#include "ui/qt_services.hpp"
#include "platform/files.hpp"
#include "platform/system.hpp"
#include "platform/unattended.hpp"
#include "ui/frm_about.hpp"
#include "ui/frm_header.hpp"
#include "ui/frm_info.hpp"
#include "ui/frm_main.hpp"
#include "ui/frm_options.hpp"
#include "ui/frm_records.hpp"
#include "ui/frm_review.hpp"
#include "tools/cleanup.hpp"

namespace {

std::string u32(std::uint32_t v) {
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
}
std::string sub(const std::string& tag, const std::string& value) {
    return tag + u32(static_cast<std::uint32_t>(value.size())) + value;
}
std::string record(const std::string& tag, const std::string& data) {
    return tag + u32(static_cast<std::uint32_t>(data.size())) + u32(0) + u32(0) + data;
}
std::string named(const std::string& tag, const std::string& id) { return record(tag, sub("NAME", id + '\0')); }

// A plugin of a few records of several tags, as a dialogue writer's work in progress might be.
std::string samplePlugin() {
    std::string body;
    std::uint32_t count = 0;
    auto add = [&](const std::string& r) {
        body += r;
        ++count;
    };
    for (const char* id : {"sVornikGreeting", "sVornikFarewell", "iVornikLevel"}) add(named("GMST", id));
    add(named("GLOB", "vornik_quest_stage"));
    add(named("FACT", "Vornik Scribes"));
    for (const char* id : {"vornik_ilmeni", "vornik_drathas", "vornik_guard_01", "vornik_guard_02"})
        add(named("NPC_", id));
    add(named("CELL", "Balmora, Vornik's Scriptorium"));
    add(named("SCPT", "vornik_door_script"));
    for (const char* id : {"Greeting 1", "scriptorium", "latest rumors"}) {
        add(named("DIAL", id));
        for (int i = 0; i < 4; ++i) add(record("INFO", sub("INAM", std::to_string(1000 + count) + '\0')));
    }
    std::string hedr = u32(0x3FA66666) + u32(0) + std::string(32, '\0') + std::string(256, '\0') + u32(count);
    hedr.replace(8, 6, "Vornik");
    return record("TES3", sub("HEDR", hedr)) + body;
}

// The window as a PNG, put in place through the replacing writer like every file Vornik writes:
// the picture is encoded into memory (a QBuffer over a byte array, no file), then handed whole to
// the writer.
bool save(QWidget& w, const QDir& dir, const QString& name) {
    QString path = dir.filePath(name);
    QByteArray png;
    QBuffer memory(&png);
    memory.open(QIODevice::WriteOnly);
    if (!w.grab().save(&memory, "PNG")) {
        std::fprintf(stderr, "could not encode %s as PNG\n", qPrintable(path));
        return false;
    }
    if (vornik::platform::FileError e = vornik::platform::replaceFile(
            vornik::platform::pathToCore(path), std::string_view(png.constData(), static_cast<std::size_t>(png.size())))) {
        std::fprintf(stderr, "could not write %s: %s\n", qPrintable(path), e.reason.c_str());
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "");
    QStringList args = QApplication::arguments();
    QString recordsFile;
    if (const qsizetype at = args.indexOf(QStringLiteral("--records")); at > 0 && at + 1 < args.size()) {
        recordsFile = args[at + 1];
        args.remove(at, 2);
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: vornik-screenshot OUTDIR [FILE] [--records FILE]\n");
        return 2;
    }
    QDir out(args[1]);
    if (!out.mkpath(QStringLiteral("."))) return 1;

    QTemporaryDir temp;
    std::string file;
    if (args.size() > 2) {
        file = vornik::platform::pathToCore(QFileInfo(args[2]).absoluteFilePath());
    } else {
        // A name as long as writers give their plugins, so that the log shows how it shortens one.
        file = vornik::platform::pathToCore(temp.filePath(
            QStringLiteral("Balmora Quests - The Scriptorium of the Vornik Scribes, Second Edition (Revised).esp")));
        if (vornik::platform::FileError e = vornik::platform::replaceFile(file, samplePlugin())) {
            std::fprintf(stderr, "vornik-screenshot: %s\n", e.describe().c_str());
            return 1;
        }
    }

    vornik::platform::UnattendedMessageBox messages;
    vornik::platform::CancelledInputBox input;
    vornik::platform::CancelledFileDialog dialog;
    vornik::platform::SteadyTickCounter ticks;
    vornik::Session session(vornik::Platform{messages, input, dialog, ticks});
    vornik::ui::frmMain window(session);
    // As on a machine where the game is installed.
    session.startUp("C:\\Games\\Morrowind\\Data Files", {});
    window.show();
    window.openFile(file);
    if (args.size() <= 2) window.save();

    vornik::ui::frmAbout about(&window);
    about.show();
    vornik::ui::frmOptions options(&window);
    options.fill(vornik::CleanupOptions{.AmericanSpelling = true, .CapitalizeSentences = true, .CapitalizeTemple = true});
    options.show();
    // File, Encoding, open.
    auto* encoding = window.findChild<QMenu*>(QStringLiteral("mnuEncoding"));
    encoding->popup(window.mapToGlobal(QPoint(0, 0)));
    QCoreApplication::processEvents();
    bool ok = save(window, out, QStringLiteral("frmMain.png")) && save(about, out, QStringLiteral("frmAbout.png")) &&
              save(options, out, QStringLiteral("frmOptions.png")) && save(*encoding, out, QStringLiteral("mnuEncoding.png"));

    vornik::ui::frmHeader header(&window);
    vornik::platform::HeaderDialogFields fields;
    fields.fileName = "Balmora Quests.esp";
    fields.header.version = 0x3FA66666;  // 1.3
    fields.header.author = "Ilmeni Dren";
    fields.header.description = "Quests for Balmora: the Scriptorium of the Vornik Scribes.\r\nVersion 2";
    fields.header.recordCount = 1519;
    fields.header.masters = {{"Morrowind.esm", 79837557}, {"Tribunal.esm", 4565686}, {"Bloodmoon.esm", 9631798}};
    fields.folder = "C:\\Games\\Morrowind\\Data Files";
    fields.found = {79837557, 4565686 + 1024, std::nullopt};
    header.fill(fields);
    header.show();
    QCoreApplication::processEvents();
    ok = save(header, out, QStringLiteral("frmHeader.png")) && ok;

    // The records window at its first size, on the responses: a search among them, a response
    // found chosen and its text chosen among its fields.
    QSettings().remove(QStringLiteral("records"));
    if (!recordsFile.isEmpty()) window.openFile(vornik::platform::pathToCore(QFileInfo(recordsFile).absoluteFilePath()));
    window.showRecords(vornik::ArrayId::INFO);
    if (auto* records = window.findChild<vornik::ui::frmRecords*>()) {
        records->findChild<QCheckBox*>(QStringLiteral("chkAllTags"))->setChecked(false);
        records->search(QStringLiteral("amulet"));
        records->choose({vornik::ArrayId::INFO, 110});
        auto* list = records->findChild<QTreeView*>(QStringLiteral("grdFields"));
        const QModelIndexList text = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole,
                                                          QStringLiteral("NAME"), 1, Qt::MatchExactly);
        if (!text.isEmpty()) list->setCurrentIndex(text.front());
        QCoreApplication::processEvents();
        ok = save(*records, out, QStringLiteral("records.png")) && ok;
    }

    vornik::ui::frmINFO info(&window);
    info.ActorName = "ilmeni dren of the vornik scribes";
    info.TopicName = "mer_cs_mushrooms_shipment_for_the_tower";
    info.ResponseText = "The shipment came in this morning, but half of the bitter green petals are spoiled. Tell "
                        "Drathas that the Scriptorium will not pay for what the rain has ruined.";
    QTimer::singleShot(0, &info, [&] {
        ok = save(info, out, QStringLiteral("frmINFO.png")) && ok;
        info.reject();
    });
    info.showModal();

    // The review of a clean-up of sample responses, as the clean-up leaves them.
    const vornik::CleanupOptions cleanup{.AmericanSpelling = true, .CapitalizeSentences = true};
    struct Sample {
        const char *topic, *speaker, *text;
    };
    const Sample samples[] = {
        {"Greeting 1", "vornik_ilmeni", "hello , outlander. the mages guild in balmora is looking for someone with your talents."},
        {"scriptorium", "vornik_drathas", "The colour of this ink is wrong. the scribes of vivec will not accept it !"},
        {"latest rumors", "vornik_guard_01", "They say a necromancer was seen near the ashlands, past the experimental "
                                             "farms of suran. i would stay away from there if i were you."},
        {"latest rumors", "vornik_guard_02", "the redoran councilors do not favour the telvanni, and the hlaalu favour "
                                             "only their coin."},
        {"VornikShipment", "", "I delivered the shipment to the tower.\r\nthe scribes were pleased , "
                                            "and drathas paid me 50 drakes."},
        {"mushrooms", "vornik_ilmeni", "Bitter green petals , you say? ask at the tower in sadrith mora."},
    };
    std::vector<vornik::platform::ReviewItem> items;
    for (int round = 0; round < 4; ++round)
        for (const Sample& sample : samples) {
            vornik::CleanupRun run;
            std::string after = vornik::cleanupResponse(sample.text, cleanup, run, vornik::CodePage::Win1252);
            items.push_back({sample.topic, sample.speaker, sample.text, std::move(after), true, *sample.speaker == '\0'});
        }
    items[3].keep = false;
    vornik::ui::frmReview review(&window);
    QTimer::singleShot(0, &review, [&] {
        ok = save(review, out, QStringLiteral("frmReview.png")) && ok;
        review.reject();
    });
    review.showModal("Morrowindize has changed 24 of the 240 responses in \"Balmora Quests - The Scriptorium of the "
                     "Vornik Scribes, Second Edition (Revised).esp\".",
                     items, vornik::CodePage::Win1252);
    return ok ? 0 : 1;
}
