#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation record and the table of the four questions.
//
// The drawdown model: the balance starts at A. At the beginning of each year that year's
// withdrawal is taken (W in year 1, and in year k the previous year's withdrawal times the
// inflation factor i, so W * i^(k-1)); what remains grows by the return factor r over the
// rest of the year. The amount left at the start of year n, after that year's withdrawal, is
//
//     L = A * r^(n-1) - sum(k = 1 .. n) W * i^(k-1) * r^(n-k)
//
// and L = 0 for n = N ties the five quantities A, W, R (r = 1 + R/100), I (i = 1 + I/100)
// and N together: any four fix the fifth. The four questions are the four ways of choosing
// which of N, W, A or R is sought (I is never solved for).

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

// The question being asked; one unsigned byte.
enum TQuestion : std::uint8_t { qAWRI = 0, qARIN = 1, qWRIN = 2, qAWIN = 3 };

// The five quantities, in the order in which the givens of a question are listed.
enum class TQuantity : std::uint8_t { A, W, R, I, N };

// Caption slots numbered 1 to 4, in the order of the dialog's fields.
struct TCaptionSlots {
    // Not "slots": Qt defines that word as a macro.
    std::array<std::string, 4> Slots;
    std::string& operator[](int slot) { return Slots.at(static_cast<std::size_t>(slot - 1)); }
    const std::string& operator[](int slot) const {
        return Slots.at(static_cast<std::size_t>(slot - 1));
    }
    bool operator==(const TCaptionSlots&) const = default;
};

struct TDrawdownCase {
    TCaptionSlots GivenCaptions; // legend texts of the four givens, in field order
    std::string SolvedCaption;   // legend text of the solved quantity
    TQuestion Question = qAWRI;
    double A = 0;               // starting amount, before the first withdrawal
    double W = 0;               // withdrawal of year 1, taken at its beginning
    double ReturnFactor = 0;    // r = 1 + R/100
    double InflationFactor = 0; // i = 1 + I/100
    double N = 0;               // years until the balance is zero
    double R = 0;               // rate of return, percent per year
    double I = 0;               // inflation rate, percent per year

    bool operator==(const TDrawdownCase&) const = default;
};

// The quantities and the questions as the engine knows them. The windows keep their own
// names, captions and masks beside them (app/, input/); the descriptions of the quantities
// that the legend shows and the report prints are in report/QuantityCaptions.h.
struct TQuantityInfo {
    TQuantity Quantity;
    const char* Letter; // "A", also the report's label "A ="
};

struct TQuestionInfo {
    TQuestion Question;
    std::array<TQuantity, 4> Given; // the quantities of the givens 1 to 4 (the dialog's fields)
    TQuantity Solved;
};

inline constexpr std::array<TQuantityInfo, 5> QuantityTable{{
    {TQuantity::A, "A"},
    {TQuantity::W, "W"},
    {TQuantity::R, "R"},
    {TQuantity::I, "I"},
    {TQuantity::N, "N"},
}};

inline constexpr std::array<TQuestionInfo, 4> QuestionTable{{
    {qAWRI, {TQuantity::A, TQuantity::W, TQuantity::R, TQuantity::I}, TQuantity::N},
    {qARIN, {TQuantity::A, TQuantity::R, TQuantity::I, TQuantity::N}, TQuantity::W},
    {qWRIN, {TQuantity::W, TQuantity::R, TQuantity::I, TQuantity::N}, TQuantity::A},
    {qAWIN, {TQuantity::A, TQuantity::W, TQuantity::I, TQuantity::N}, TQuantity::R},
}};

constexpr const TQuantityInfo& QuantityInfo(TQuantity q) {
    return QuantityTable[static_cast<std::size_t>(q)];
}

// The row of a question; throws std::out_of_range for a kind outside 0 to 3.
constexpr const TQuestionInfo& QuestionInfo(TQuestion q) {
    if (static_cast<std::size_t>(q) >= QuestionTable.size())
        throw std::out_of_range("question kind out of range");
    return QuestionTable[static_cast<std::size_t>(q)];
}

// The record's field that holds a quantity.
double& QuantityField(TDrawdownCase& c, TQuantity q);
double QuantityValue(const TDrawdownCase& c, TQuantity q);
