#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// quimbly stress: the stress test's figures without its window.

#include "cli/Commands.h"

namespace cli {
extern const Command StressCommand;
}
