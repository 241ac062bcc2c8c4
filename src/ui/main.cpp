// vornik: the main window. "vornik FILE" opens FILE at start-up as Open does once it is chosen.

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>
#include <clocale>

#include "app/session.hpp"
#include "app/version.hpp"
#include "ui/qt_services.hpp"
#include "platform/registry.hpp"
#include "platform/system.hpp"
#include "ui/frm_main.hpp"
#include "ui/frm_header.hpp"
#include "ui/frm_options.hpp"
#include "ui/icon.hpp"
#include "ui/qt_editors.hpp"

// The locals depend on those before them: the session is given the dialog services, the window is
// given the session, and the editor services are given the window. They are destroyed in reverse
// order, so keep this order when adding one.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Times in the log use the system's decimal separator.
    std::setlocale(LC_NUMERIC, "");
    QApplication::setApplicationName(QStringLiteral("Vornik"));
    QApplication::setApplicationVersion(QString::fromLatin1(vornik::kVersion));
    QApplication::setWindowIcon(vornik::ui::programIcon());
    // The name of the installed desktop entry, so that desktops show the window as that program.
    QGuiApplication::setDesktopFileName(QStringLiteral(VORNIK_APP_ID));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Vornik: Morrowind data files (.esm, .esp, .ess, .esd, .omwaddon, .omwgame)"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A data file to open at start-up"));
    // For --help, --version or an unknown option this prints its text and ends the process, so no
    // session or window is made.
    parser.process(app);

    vornik::platform::QtMessageBox messages;
    vornik::platform::QtInputBox input;
    vornik::platform::QtFileDialog dialog;
    vornik::platform::SteadyTickCounter ticks;
    vornik::Session session(vornik::Platform{messages, input, dialog, ticks});

    vornik::ui::frmMain window(session);
    // The session needs these services before there is a window, so their owner is set afterwards.
    messages.setOwner(&window);
    input.setOwner(&window);
    dialog.setOwner(&window);
    vornik::ui::QtResponseEditor responseEditor(&window);
    vornik::ui::QtChoiceEditor choiceEditor(&window);
    session.platform().responseEditor = &responseEditor;
    session.platform().choiceEditor = &choiceEditor;
    vornik::ui::QtOptionsWindow optionsWindow(&window);
    session.platform().optionsWindow = &optionsWindow;
    vornik::ui::QtReviewWindow reviewWindow(&window);
    session.platform().reviewWindow = &reviewWindow;
    vornik::ui::QtHeaderWindow headerWindow(&window);
    session.platform().headerWindow = &headerWindow;
    // Queued, so the quit runs from the event loop after the code that emitted the signal has
    // returned; a request made before exec() waits for the loop.
    QObject::connect(&window, &vornik::ui::frmMain::exitRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    // Without a game folder startUp gets an empty string.
    auto dataFolder = vornik::platform::gameDataFolder();
    session.startUp(dataFolder.value_or(std::string()),
                    vornik::platform::pathToCore(QCoreApplication::applicationDirPath()));
    window.refresh();
    window.show();

    if (!parser.positionalArguments().isEmpty()) {
        std::string path = vornik::platform::pathToCore(QFileInfo(parser.positionalArguments().front()).absoluteFilePath());
        // The zero timer fires once exec() runs, with the window already shown. The path is
        // captured by copy because the local string ends with this block.
        QTimer::singleShot(0, &window, [&window, path] { window.openFile(path); });
    }
    return app.exec();
}
