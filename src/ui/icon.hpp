#pragma once

#include <QIcon>
#include <QImage>

namespace vornik::ui {

// The sizes the icon is drawn at, in pixels (also the PNG files installed with the program).
inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The icon at one size; drawn without a display (data/vornik.svg is the same drawing).
QImage iconImage(int size);

// The program's icon, drawn at the usual sizes: a dark-red tile bearing a pale "V".
QIcon programIcon();

}  // namespace vornik::ui
