// The size of the primary screen, which the window's default place is centred on.
#pragma once

#include "settings.h"

// 0 x 0 when there is no screen.
DesktopSize PrimaryDesktopSize();
