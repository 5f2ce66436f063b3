#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later

// Sets up the application object: fonts, the title "Quimbly" and the icon.
void InitializeApplication();
// Creates the five windows, in order, into their globals.
void CreateForms();
