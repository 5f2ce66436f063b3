#pragma once
#include <QIcon>
#include <QPixmap>

// The program's icon, a stack of gold coins, drawn at 32 x 32 (and larger sizes for the
// task bar).
QPixmap QuimblyIconPixmap(int size = 32);
QIcon QuimblyIcon();
