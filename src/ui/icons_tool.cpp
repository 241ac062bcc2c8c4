// vornik-icons DIR: writes the program's icon as DIR/NxN/apps/NAME.png at every size it is drawn
// at, the layout of an icon theme, for installing. Needs no display.

#include <QDir>
#include <QString>
#include <cstdio>

#include "ui/icon.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vornik-icons DIR NAME\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int size : vornik::ui::kIconSizes) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(dir).arg(size);
        if (!QDir().mkpath(folder) || !vornik::ui::iconImage(size).save(folder + QLatin1Char('/') + name + QStringLiteral(".png"))) {
            std::fprintf(stderr, "vornik-icons: cannot write the %dx%d icon\n", size, size);
            return 1;
        }
    }
    return 0;
}
