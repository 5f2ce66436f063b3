#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// quimbly solve: one row of the command table.

#include "cli/Commands.h"

namespace cli {

extern const Command SolveCommand;

} // namespace cli
