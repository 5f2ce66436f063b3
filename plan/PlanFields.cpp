// SPDX-License-Identifier: GPL-3.0-or-later
#include "plan/PlanFields.h"

#include "fields/FieldRange.h"
#include "fields/FieldValue.h"
#include "fields/StressFields.h"
#include "plan/PlanFile.h"
#include "plan/PlanNames.h"

#include <QByteArrayView>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace plan {

namespace {

using fields::StressInput;

// The key is the window field's option name, and its mask and bounds are copied as they are. A
// plan file is therefore checked against the same ranges and decimals as the field that shows the
// number.
constexpr NumberLimits LimitsOf(StressInput input) {
    const fields::StressField& field = fields::FieldOf(input);
    return {field.option, field.mask, field.low, field.high};
}

// Floor and ceiling are amounts in first-year money, like W.
constexpr NumberLimits AmountLikeW(const char* key) {
    // W's mask and bounds under another key, so floor and ceiling take exactly what W takes, with
    // 0 among them.
    const fields::StressField& w = fields::FieldOf(StressInput::W);
    return {key, w.mask, w.low, w.high};
}

} // namespace

// The whole numbers' `set` casts only what NumberFault passed: whole and within the field.
const std::array<NumberField, 13> PlanNumbers = {{
    {LimitsOf(StressInput::A), [](const PlanInputs& p) { return p.A; },
     [](PlanInputs& p, double v) { p.A = v; }},
    {LimitsOf(StressInput::W), [](const PlanInputs& p) { return p.W; },
     [](PlanInputs& p, double v) { p.W = v; }},
    {LimitsOf(StressInput::R), [](const PlanInputs& p) { return p.R; },
     [](PlanInputs& p, double v) { p.R = v; }},
    {LimitsOf(StressInput::I), [](const PlanInputs& p) { return p.I; },
     [](PlanInputs& p, double v) { p.I = v; }},
    {LimitsOf(StressInput::N), [](const PlanInputs& p) { return double(p.N); },
     [](PlanInputs& p, double v) { p.N = static_cast<int>(v); }},
    {LimitsOf(StressInput::Sigma), [](const PlanInputs& p) { return p.sigma; },
     [](PlanInputs& p, double v) { p.sigma = v; }},
    {LimitsOf(StressInput::Paths), [](const PlanInputs& p) { return double(p.paths); },
     [](PlanInputs& p, double v) { p.paths = static_cast<std::int64_t>(v); }},
    {LimitsOf(StressInput::Seed), [](const PlanInputs& p) { return double(p.seed); },
     [](PlanInputs& p, double v) { p.seed = static_cast<std::uint64_t>(v); }},
    {LimitsOf(StressInput::Stocks), [](const PlanInputs& p) { return p.stockShare; },
     [](PlanInputs& p, double v) { p.stockShare = v; }},
    {LimitsOf(StressInput::Fee), [](const PlanInputs& p) { return p.feePercent; },
     [](PlanInputs& p, double v) { p.feePercent = v; }},
    {LimitsOf(StressInput::Target), [](const PlanInputs& p) { return p.targetPercent; },
     [](PlanInputs& p, double v) { p.targetPercent = v; }},
    {AmountLikeW("floor"), [](const PlanInputs& p) { return p.floor; },
     [](PlanInputs& p, double v) { p.floor = v; }},
    {AmountLikeW("ceiling"), [](const PlanInputs& p) { return p.ceiling; },
     [](PlanInputs& p, double v) { p.ceiling = v; }},
}};

// Unlike the stress fields, the strategy fields carry their own plan key.
NumberLimits LimitsOf(fields::StrategyInput input) {
    const fields::StrategyField& field = fields::FieldOf(input);
    return {field.key, field.mask, field.low, field.high};
}

namespace {

using fields::StrategyInput;

// The CAPE-based rule's a or b: written with that rule, and wherever it is not the default.
std::optional<double> CapeNumber(const PlanInputs& p, double value, StrategyInput input) {
    // Under the CAPE rule the value is always given. Under any other rule it is given only when it
    // differs from the field's initial value. A nullopt leaves the key out of the file and,
    // through PlanVersionOf, keeps an otherwise older plan from being counted as version 3.
    if (p.rule == SpendingRule::Cape || value != fields::FieldOf(input).initial)
        return value;
    return std::nullopt;
}

// Widens the year so it fits StrategyNumber's get; an absent year stays absent.
std::optional<double> Year(const std::optional<int>& year) {
    if (year)
        return *year;
    return std::nullopt;
}

} // namespace

// The whole numbers' `set` casts only what NumberFault passed: whole and within the field.
const std::array<StrategyNumber, 6> StrategyNumbers = {{
    {LimitsOf(StrategyInput::CapeA),
     [](const PlanInputs& p) { return CapeNumber(p, p.capeA, StrategyInput::CapeA); },
     [](PlanInputs& p, double v) { p.capeA = v; }},
    {LimitsOf(StrategyInput::CapeB),
     [](const PlanInputs& p) { return CapeNumber(p, p.capeB, StrategyInput::CapeB); },
     [](PlanInputs& p, double v) { p.capeB = v; }},
    {LimitsOf(StrategyInput::StocksEnd), [](const PlanInputs& p) { return p.stockShareEnd; },
     [](PlanInputs& p, double v) { p.stockShareEnd = v; }},
    {LimitsOf(StrategyInput::BlockYears),
     [](const PlanInputs& p) {
         // No block length means the history is not resampled, and the key is left out.
         return p.bootstrap ? std::optional<double>(*p.bootstrap) : std::nullopt;
     },
     [](PlanInputs& p, double v) { p.bootstrap = static_cast<int>(v); }},
    {LimitsOf(StrategyInput::From), [](const PlanInputs& p) { return Year(p.years.from); },
     [](PlanInputs& p, double v) { p.years.from = static_cast<int>(v); }},
    {LimitsOf(StrategyInput::To), [](const PlanInputs& p) { return Year(p.years.to); },
     [](PlanInputs& p, double v) { p.years.to = static_cast<int>(v); }},
}};

// Only numbers the plan has are range-checked, in StrategyNumbers' order, and the first fault is
// returned. The checks that compare two inputs come after that, so each compares values already
// known to be in range.
std::string StrategyFault(const PlanInputs& inputs) {
    for (const StrategyNumber& number : StrategyNumbers)
        if (const std::optional<double> value = number.get(inputs))
            if (std::string fault = NumberFault(number.limits, *value); !fault.empty())
                return fault;
    // Both years must be set. From 2000 and to 1990 gives "\"from\" 2000 is after \"to\" 1990";
    // one year alone is never compared.
    if (inputs.years.from && inputs.years.to && *inputs.years.from > *inputs.years.to)
        return "\"from\" " + std::to_string(*inputs.years.from) + " is after \"to\" " +
               std::to_string(*inputs.years.to);
    // Only the lognormal source is refused here; "history" and "file" both take a block length.
    if (inputs.bootstrap && inputs.source == SourceKind::Lognormal)
        return "\"bootstrap\" resamples a historical source; the source \"lognormal\" has none";
    return {};
}

std::string NumberText(double value) {
    char buffer[64];
    // Plain where a person reads it at a glance ("10000000000", "0.125"), else with an exponent.
    const double size = std::fabs(value);
    // Fixed notation for 0 and for sizes from 1e-6 up to but not including 1e16, so 0.125 reads
    // "0.125". Anything else takes to_chars' shortest form, which may use an exponent, e.g. 1e20
    // as "1e+20". A NaN fails every comparison and takes the shortest form. Fixed output stays
    // well inside 64 bytes, because its integer part has at most 16 digits.
    const auto result =
        size == 0 || (size >= 1e-6 && size < 1e16)
            ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
            : std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string ShownNumber(double value, std::string_view written) {
    // A number's text may run to the file's end; a message shows the start of it.
    constexpr std::size_t MostShown = 40;
    // No written text means the value is shown as NumberText makes it.
    if (written.empty())
        return NumberText(value);
    if (written.size() <= MostShown)
        return std::string(written);
    // A 50-byte written number shows as its first 40 bytes followed by an ellipsis; the cut counts
    // bytes, not characters.
    return std::string(written.substr(0, MostShown)) + "\u2026";
}

std::string NumberFault(const NumberLimits& limits, double value, std::string_view written) {
    // The window's own check decides. The reason is the key in quotes, the number as shown, the
    // fault's words and then the accepted range, so a read error and a write error about the same
    // value read alike.
    const fields::FieldFault fault =
        fields::CheckFieldValue(value, limits.mask, limits.low, limits.high);
    if (fault == fields::FieldFault::None)
        return {};
    return std::string("\"") + limits.key + "\" " + ShownNumber(value, written) + " " +
           fields::FaultWords(fault, limits.mask) + "; give " +
           fields::RangeWords(limits.mask, limits.low, limits.high);
}

std::string YearFault(const char* key, double year, int N, std::string_view written) {
    // The limits are made on the spot: mask "####", 1 to N. With N 30, a year of 31 fails, and the
    // reason ends with the range, then ", the plan's \"N\"" to say where the upper bound comes
    // from. A year that passes gives an empty string, and nothing is appended.
    std::string fault = NumberFault({key, "####", 1, static_cast<double>(N)}, year, written);
    return fault.empty() ? fault : fault + ", the plan's \"N\"";
}

std::string BoundsFault(const PlanInputs& inputs, std::string_view floorWritten,
                        std::string_view ceilingWritten) {
    // Under the first rule the two are kept unused, as the window keeps its fields.
    if (!stress::TakesBounds(inputs.rule) || !(inputs.floor > 0 && inputs.ceiling > 0) ||
        !(inputs.floor > inputs.ceiling))
        return {};
    return "\"floor\" " + ShownNumber(inputs.floor, floorWritten) + " is above \"ceiling\" " +
           ShownNumber(inputs.ceiling, ceilingWritten);
}

namespace {

bool IsControl(unsigned char c) {
    // Bytes from 0x80 up are not counted here, so multi-byte UTF-8 characters pass.
    return c < 0x20 || c == 0x7F;
}

bool IsUtf8(std::string_view text) {
    return QByteArrayView(text.data(), static_cast<qsizetype>(text.size())).isValidUtf8();
}

} // namespace

std::string NameFault(std::string_view name) {
    // UTF-8 is checked first, so the byte-level checks below run only on well-formed text.
    if (!IsUtf8(name))
        return "\"name\" is not UTF-8";
    // The empty string and all-space names both land here. A tab or other control character is not
    // a space and is caught by the next check.
    if (name.find_first_not_of(' ') == std::string_view::npos)
        return "\"name\" is empty";
    if (std::any_of(name.begin(), name.end(), [](char c) { return IsControl(c); }))
        return "\"name\" holds a control character";
    // The code points: every byte that does not continue a sequence starts one.
    const auto length = std::count_if(name.begin(), name.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    if (static_cast<std::size_t>(length) > MaxIncomeNameLength)
        return "\"name\" is longer than " + std::to_string(MaxIncomeNameLength) + " characters";
    return {};
}

std::string PathFault(std::string_view path, SourceKind source) {
    // An empty path is fine for every source but "file", which has nothing to read without it.
    if (path.empty())
        return source == SourceKind::File
                   ? "\"returns_file\" is empty; the source \"file\" needs the returns file's path"
                   : std::string();
    if (!IsUtf8(path))
        return "\"returns_file\" is not UTF-8";
    // A string_view can hold an embedded NUL, which a path handed to the file system could not.
    if (path.find('\0') != std::string_view::npos)
        return "\"returns_file\" holds a NUL character";
    // The limit counts bytes, not characters.
    if (path.size() > MaxPathBytes)
        return "\"returns_file\" is longer than " + std::to_string(MaxPathBytes) + " bytes";
    return {};
}

NumberLimits LimitsOf(fields::LifetimeInput input) {
    const fields::LifetimeField& field = fields::FieldOf(input);
    return {field.key, field.mask, field.low, field.high};
}

std::string PersonContext(std::size_t index) {
    // Counts from 1 in messages, so index 1 reads "person 2: ".
    return "person " + std::to_string(index + 1) + ": ";
}

std::string PeopleFault(const std::vector<Person>& people) {
    using fields::LifetimeInput;
    // The count is checked before any person, so a list that is too long is refused without its
    // members being looked at.
    if (people.size() > stress::MaxPeople)
        return "\"people\" has " + std::to_string(people.size()) +
               " people; a plan holds at most " + std::to_string(stress::MaxPeople);
    for (std::size_t k = 0; k < people.size(); ++k) {
        const Person& person = people[k];
        // Age, then mode, then dispersion; only the first faulty number of the first faulty person
        // is reported.
        std::string fault = NumberFault(LimitsOf(LifetimeInput::Age), person.age);
        if (fault.empty())
            fault = NumberFault(LimitsOf(LifetimeInput::Mode), person.mode);
        if (fault.empty())
            fault = NumberFault(LimitsOf(LifetimeInput::Dispersion), person.dispersion);
        if (!fault.empty())
            return PersonContext(k) + fault;
    }
    return {};
}

std::string BenefitFault(const IncomeItem& item, std::size_t people) {
    using fields::LifetimeInput;
    // PlanFault calls this only for items that have a benefit, so this reason is reached only when
    // another caller passes an ordinary item.
    if (!item.benefit)
        return "it is no benefit";
    const Benefit& benefit = *item.benefit;
    std::string fault = NameFault(item.name);
    if (fault.empty())
        fault = NumberFault(LimitsOf(LifetimeInput::BenefitAmount), item.amount);
    if (fault.empty())
        fault = NumberFault(LimitsOf(LifetimeInput::FullAge), benefit.fullAge);
    if (fault.empty())
        fault = NumberFault(LimitsOf(LifetimeInput::ClaimAge), benefit.claimAge);
    if (fault.empty())
        fault = NumberFault(LimitsOf(LifetimeInput::Person), benefit.person);
    // The person field's own range is checked first, so this compares a valid index with the
    // plan's people. Person 2 with one person gives "... it has 1", and with no people "... it has
    // none".
    if (fault.empty() && static_cast<std::size_t>(benefit.person) > people)
        fault = "\"person\" " + std::to_string(benefit.person) +
                " is not one of the plan's people; it has " +
                (people == 0 ? std::string("none") : std::to_string(people));
    return fault;
}

int PlanVersionOf(const PlanInputs& inputs) {
    // Shared by PlanBytes, which writes "people" from version 2 and "amount_as_paid" from version
    // 3, so the version chosen here decides which keys appear.
    const bool benefits =
        std::any_of(inputs.income.begin(), inputs.income.end(),
                    [](const IncomeItem& item) { return item.benefit.has_value(); });
    const bool strategies =
        std::any_of(StrategyNumbers.begin(), StrategyNumbers.end(),
                    [&](const StrategyNumber& number) { return number.get(inputs).has_value(); });
    const bool asPaid =
        std::any_of(inputs.income.begin(), inputs.income.end(),
                    [](const IncomeItem& item) { return !item.benefit && item.amountAsPaid; });
    // Any version-3 feature makes 3, whatever else the plan holds. Without one, people or benefit
    // items make 2, and a plan with neither is 1.
    if (strategies || !RuleOfVersion1(inputs.rule) || asPaid)
        return 3;
    return inputs.people.empty() && !benefits ? 1 : 2;
}

std::string ItemContext(std::size_t index) {
    return "income item " + std::to_string(index + 1) + ": ";
}

std::string PlanFault(const PlanInputs& inputs) {
    // The plain numbers come first, so N is known to be valid before the income years are checked
    // against it.
    for (const NumberField& field : PlanNumbers)
        if (std::string fault = NumberFault(field.limits, field.get(inputs)); !fault.empty())
            return fault;
    if (!NameOf(SourceNames, inputs.source))
        return "\"source\" is none of the sources";
    if (!NameOf(RuleNames, inputs.rule))
        return "\"rule\" is none of the spending rules";
    if (std::string fault = StrategyFault(inputs); !fault.empty())
        return fault;
    if (std::string fault = PathFault(inputs.returnsFile, inputs.source); !fault.empty())
        return fault;
    if (std::string fault = BoundsFault(inputs); !fault.empty())
        return fault;
    // The item count is checked before any item, as the people's count is.
    if (inputs.income.size() > MaxIncomeItems)
        return "\"income\" has " + std::to_string(inputs.income.size()) +
               " items; a plan holds at most " + std::to_string(MaxIncomeItems);
    // People are checked before the income items, because BenefitFault compares each benefit's
    // person with how many people there are.
    if (std::string fault = PeopleFault(inputs.people); !fault.empty())
        return fault;
    for (std::size_t k = 0; k < inputs.income.size(); ++k) {
        const IncomeItem& item = inputs.income[k];
        // A benefit item skips the year checks below; its own checks cover only its name, amount,
        // ages and person.
        if (item.benefit) {
            if (std::string fault = BenefitFault(item, inputs.people.size()); !fault.empty())
                return ItemContext(k) + fault;
            continue;
        }
        std::string fault = NameFault(item.name);
        if (fault.empty())
            fault = NumberFault(IncomeAmountLimits, item.amount);
        if (fault.empty())
            fault = YearFault("first_year", item.firstYear, inputs.N);
        if (fault.empty())
            fault = YearFault("last_year", item.lastYear, inputs.N);
        // The two years are compared only after both have passed their own range check.
        if (fault.empty() && item.firstYear > item.lastYear)
            fault = "\"first_year\" " + std::to_string(item.firstYear) +
                    " is after \"last_year\" " + std::to_string(item.lastYear);
        if (!fault.empty())
            return ItemContext(k) + fault;
    }
    return {};
}

} // namespace plan
