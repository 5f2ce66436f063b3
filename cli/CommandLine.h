#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's entry: `quimbly --help | --version` and the commands of the table in
// Commands.h. Runs without a window system (offscreen unless QT_QPA_PLATFORM says otherwise)
// and never opens a window.

namespace cli {

// Whether the program was started with arguments, which the command line then takes.
bool HasArguments(int argc, char** argv);

// Runs the command line to the end; returns the process's exit status (see ExitStatus).
int Run(int argc, char** argv);

} // namespace cli
