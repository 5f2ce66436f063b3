#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic errors of the engine. Each carries the exact message the user reads in the
// error box (which adds the full stop itself).

#include <exception>

class EMathError : public std::exception {};

// 0/0, the logarithm of a negative number, a year count beyond the 32-bit range.
class EInvalidOp : public EMathError {
public:
    const char* what() const noexcept override { return "Invalid floating point operation"; }
};

// A non-zero number divided by zero, and the logarithm of zero.
class EZeroDivide : public EMathError {
public:
    const char* what() const noexcept override { return "Floating point division by zero"; }
};

// A result beyond the range of the format it is kept or stored in.
class EOverflow : public EMathError {
public:
    const char* what() const noexcept override { return "Floating point overflow"; }
};
