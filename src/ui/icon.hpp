#pragma once

#include <QIcon>

namespace vornik::ui {

// The program's icon, drawn at the usual sizes: a dark-red tile bearing a pale "V".
QIcon programIcon();

}  // namespace vornik::ui
