// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the plan file reader: any bytes must either read as a plan that keeps
// every promise of the reader (each field within its window field's range, the income items
// within the plan's years, the people and benefits within theirs, a benefit's person one of
// the plan's, and the plan written and read again unchanged), or raise a
// PlanError whose message names the file and stays one short line of text; never a crash, a
// leak, a hang or undefined behaviour.

#include "fields/StressFields.h"
#include "plan/PlanFile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool promise) {
    if (!promise)
        std::abort();
}

// Within the field's bounds, and whole where the field is.
void CheckField(double value, fields::StressInput input) {
    const fields::StressField& field = fields::FieldOf(input);
    Check(std::isfinite(value) && value >= field.low && value <= field.high);
    if (field.whole)
        Check(std::trunc(value) == value);
}

// A person's or a benefit's number: within its field's bounds (whole ones are ints already).
void CheckField(double value, fields::LifetimeInput input) {
    const fields::LifetimeField& field = fields::FieldOf(input);
    Check(std::isfinite(value) && value >= field.low && value <= field.high);
}

void CheckPlan(const plan::PlanInputs& p) {
    using fields::StressInput;
    CheckField(p.A, StressInput::A);
    CheckField(p.W, StressInput::W);
    CheckField(p.R, StressInput::R);
    CheckField(p.I, StressInput::I);
    CheckField(p.N, StressInput::N);
    CheckField(p.sigma, StressInput::Sigma);
    CheckField(static_cast<double>(p.paths), StressInput::Paths);
    CheckField(static_cast<double>(p.seed), StressInput::Seed);
    CheckField(p.stockShare, StressInput::Stocks);
    CheckField(p.feePercent, StressInput::Fee);
    CheckField(p.targetPercent, StressInput::Target);
    for (const double amount : {p.floor, p.ceiling})
        Check(std::isfinite(amount) && amount >= 0 && amount <= 9999999999.99);
    Check(p.source != plan::SourceKind::File || !p.returnsFile.empty());
    Check(p.returnsFile.find('\0') == std::string::npos);
    Check(p.income.size() <= plan::MaxIncomeItems);
    Check(p.people.size() <= stress::MaxPeople);
    for (const plan::Person& person : p.people) {
        CheckField(person.age, fields::LifetimeInput::Age);
        CheckField(person.mode, fields::LifetimeInput::Mode);
        CheckField(person.dispersion, fields::LifetimeInput::Dispersion);
    }
    for (const plan::IncomeItem& item : p.income) {
        Check(!item.name.empty() && item.name.size() <= 4 * plan::MaxIncomeNameLength);
        if (item.benefit) {
            CheckField(item.amount, fields::LifetimeInput::BenefitAmount);
            CheckField(item.benefit->fullAge, fields::LifetimeInput::FullAge);
            CheckField(item.benefit->claimAge, fields::LifetimeInput::ClaimAge);
            Check(1 <= item.benefit->person &&
                  static_cast<std::size_t>(item.benefit->person) <= p.people.size());
            continue;
        }
        Check(std::isfinite(item.amount) && item.amount >= -999999999.99 &&
              item.amount <= 9999999999.99);
        Check(1 <= item.firstYear && item.firstYear <= item.lastYear && item.lastYear <= p.N);
    }
    Check(plan::PlanFault(p).empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // No copy: the reader must stay inside the fuzzer's exactly sized buffer.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString name = QStringLiteral("fuzz.qplan");
    try {
        const plan::PlanInputs inputs = plan::ParsePlan(bytes, name);
        CheckPlan(inputs);
        Check(plan::ParsePlan(plan::PlanBytes(inputs), name) == inputs);
    } catch (const plan::PlanError& e) {
        const std::string message = e.what();
        const std::string prefix = "Cannot read plan file \"fuzz.qplan\": ";
        Check(message.compare(0, prefix.size(), prefix) == 0);
        // A quoted piece of the file is cut short: the message stays a line of text.
        Check(message.size() <= 300);
        for (const char c : message)
            Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    }
    return 0;
}
