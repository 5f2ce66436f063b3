// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/PeopleOptions.h"

#include "cli/Commands.h"
#include "fields/FieldRange.h"
#include "fields/StressFields.h"

#include <QStringList>

#include <algorithm>

namespace cli {

namespace {

using fields::LifetimeInput;

// The option's name, used both to register and to read it, and as the prefix of its messages.
const QString SocialSecurity = QStringLiteral("social-security");
// Quoted in the message for a benefit whose parts are not two or three.
const QString Form = QStringLiteral("AMOUNT:CLAIM_AGE or AMOUNT:CLAIM_AGE:2");

// The option of a person's field: "age" for the first person, "age2" for the second.
QString OptionOf(LifetimeInput input, int person = 1) {
    // Only person 1 gets the bare name from the field table; person 2 gets the name with "2"
    // appended, for example "mode" becomes "mode2".
    const QString name = QString::fromLatin1(fields::FieldOf(input).option);
    return person == 1 ? name : name + QString::number(person);
}

QString Dashed(const QString& option) {
    return QStringLiteral("--") + option;
}

// A field's value as the window's field would hold it.
double FieldValue(const QString& option, const QString& text, LifetimeInput input) {
    const fields::LifetimeField& field = fields::FieldOf(input);
    // The field table's mask and bounds decide what is accepted, so the command accepts exactly
    // what the window's field would hold.
    return ParseFieldValue(option, text, field.mask, field.low, field.high);
}

// The option's value when given, as its field holds it.
std::optional<double> Given(const QCommandLineParser& parser, LifetimeInput input, int person) {
    const QString option = OptionOf(input, person);
    // An absent option gives nothing, so the plan's value stays. SingleValue rejects an option
    // given twice.
    if (!parser.isSet(option))
        return std::nullopt;
    return FieldValue(Dashed(option), SingleValue(parser, option), input);
}

// "--mode2 needs --age2": an option given for a person the plan does not have.
UsageProblem Needs(const QString& what, int person) {
    // Builds the error without throwing it; callers throw it. It names the age option of the
    // person that is missing: person 1 gives "--age", person 2 gives "--age2".
    return UsageProblem(
        QStringLiteral("%1 needs %2").arg(what, Dashed(OptionOf(LifetimeInput::Age, person))));
}

// Two or three parts: the amount, the claim age and optionally the person, each checked against
// its window field. The person's range decides which numbers are accepted. Without a third part,
// the person is whatever Benefit starts with. fullAge is set only when --fra was given; otherwise
// the benefit keeps its own. Example: "24000:67:2" gives amount 24000, claim age 67, person 2,
// named "Social Security (person 2)".
stress::IncomeItem ParseBenefit(const QString& value, std::optional<int> fullAge) {
    const QString context = QStringLiteral("--social-security \"%1\":").arg(value);
    const QStringList parts = value.split(QLatin1Char(':'));
    if (parts.size() != 2 && parts.size() != 3)
        throw UsageProblem(QStringLiteral("%1 give %2").arg(context, Form));
    stress::IncomeItem item;
    stress::Benefit& benefit = item.benefit.emplace();
    item.amount = FieldValue(context + QStringLiteral(" the amount at full retirement age"),
                             parts[0], LifetimeInput::BenefitAmount);
    benefit.claimAge = static_cast<int>(FieldValue(context + QStringLiteral(" the claiming age"),
                                                   parts[1], LifetimeInput::ClaimAge));
    if (parts.size() == 3)
        benefit.person = static_cast<int>(
            FieldValue(context + QStringLiteral(" the person"), parts[2], LifetimeInput::Person));
    if (fullAge)
        benefit.fullAge = *fullAge;
    item.name = benefit.person == 1 ? "Social Security" : "Social Security (person 2)";
    return item;
}

} // namespace

void AddPeopleOptions(QCommandLineParser& parser) {
    // Ranges and defaults in the help come from the same field table that ResolvePeople checks
    // against, so the help text and the checks cannot disagree.
    const auto range = [](LifetimeInput input) {
        const fields::LifetimeField& field = fields::FieldOf(input);
        return FieldRange(field.mask, field.low, field.high);
    };
    // As the field shows it: "88.0".
    const auto initial = [](LifetimeInput input) {
        const fields::LifetimeField& field = fields::FieldOf(input);
        // Decimals come from the mask's range, so a field with one decimal shows its default as
        // "88.0".
        return QString::number(field.initial, 'f',
                               fields::RangeOf(field.mask, field.low, field.high).decimals);
    };
    parser.addOption(
        {OptionOf(LifetimeInput::Age),
         QStringLiteral("The age at the start of year 1: %1. Adds the chance that the money "
                        "lasts as long as you live, by Gompertz's law of mortality, and the "
                        "chance of living past year N.")
             .arg(range(LifetimeInput::Age)),
         QStringLiteral("X")});
    parser.addOption(
        {OptionOf(LifetimeInput::Age, 2),
         QStringLiteral("A second person's age at the start of year 1 (needs --age): %1. The "
                        "money should last as long as either of you lives.")
             .arg(range(LifetimeInput::Age)),
         QStringLiteral("X")});
    // Adds mode and dispersion for the first person, then mode2 and dispersion2 for the second.
    for (int person = 1; person <= 2; ++person) {
        const QString whose = person == 1 ? QStringLiteral("The first person's")
                                          : QStringLiteral("The second person's");
        parser.addOption({OptionOf(LifetimeInput::Mode, person),
                          QStringLiteral("%1 modal age at death, the age at which most die: %2 "
                                         "(default %3).")
                              .arg(whose, range(LifetimeInput::Mode))
                              .arg(initial(LifetimeInput::Mode)),
                          QStringLiteral("M")});
        parser.addOption({OptionOf(LifetimeInput::Dispersion, person),
                          QStringLiteral("%1 dispersion of the age at death in years: %2 "
                                         "(default %3).")
                              .arg(whose, range(LifetimeInput::Dispersion))
                              .arg(initial(LifetimeInput::Dispersion)),
                          QStringLiteral("B")});
    }
    parser.addOption({OptionOf(LifetimeInput::FullAge),
                      QStringLiteral("The full retirement age of the Social Security benefits: "
                                     "%1 (default %2).")
                          .arg(range(LifetimeInput::FullAge))
                          .arg(initial(LifetimeInput::FullAge)),
                      QStringLiteral("Y")});
    parser.addOption(
        {SocialSecurity,
         QStringLiteral("A Social Security benefit of AMOUNT a year at full retirement age (in "
                        "first-year money, rising with prices), claimed at CLAIM_AGE (%1; 70% "
                        "of AMOUNT at 62, 124% at 70 with a full retirement age of 67), by the "
                        "first person or with :2 the second. May be given more than once.")
             .arg(range(LifetimeInput::ClaimAge)),
         QStringLiteral("AMOUNT:CLAIM_AGE[:2]")});
}

void ReplaceItems(std::vector<stress::IncomeItem>& items,
                  std::vector<stress::IncomeItem> replacement, bool benefits) {
    // Items of the other kind are appended after the replacement. The stable partition then moves
    // the ordinary items to the front while keeping each kind's order. Example: items [Pension,
    // SS], replacement [SS'], benefits = true gives [SS', Pension] and then [Pension, SS'].
    for (const stress::IncomeItem& kept : items)
        if (kept.benefit.has_value() != benefits)
            replacement.push_back(kept);
    // The ordinary items first, each kind in its order.
    std::stable_partition(replacement.begin(), replacement.end(),
                          [](const stress::IncomeItem& item) { return !item.benefit; });
    // The limit counts the plan's kept items as well as the new ones.
    if (replacement.size() > plan::MaxIncomeItems)
        throw UsageProblem(QStringLiteral("--income and --social-security give %1 items with the "
                                          "plan's; a plan holds at most %2")
                               .arg(replacement.size())
                               .arg(plan::MaxIncomeItems));
    // `items` changes only after the limit check passes, so on a throw the plan's items stay as
    // they were.
    items = std::move(replacement);
}

void ResolvePeople(const QCommandLineParser& parser, plan::PlanInputs& inputs) {
    std::vector<plan::Person>& people = inputs.people;
    for (int person = 1; person <= 2; ++person) {
        const auto index = static_cast<std::size_t>(person - 1);
        // Each person's age is handled before their mode and dispersion, so an --age2 given in
        // this same call already provides the second person that --mode2 needs.
        if (const std::optional<double> age = Given(parser, LifetimeInput::Age, person)) {
            // A second person beside a first.
            if (people.size() < index)
                throw Needs(Dashed(OptionOf(LifetimeInput::Age, person)), 1);
            // A person who already exists (from the plan) only has their age overwritten. A
            // missing person is added, but only directly after the first.
            if (people.size() == index)
                people.emplace_back();
            people[index].age = static_cast<int>(*age); // whole and in range: checked
        }
        for (LifetimeInput input : {LifetimeInput::Mode, LifetimeInput::Dispersion}) {
            const std::optional<double> value = Given(parser, input, person);
            if (!value)
                continue;
            // index is at or beyond the size when the person exists neither in the plan nor from
            // an --age just given.
            if (people.size() <= index)
                throw Needs(Dashed(OptionOf(input, person)), person);
            (input == LifetimeInput::Mode ? people[index].mode : people[index].dispersion) = *value;
        }
    }

    const QString fraOption = OptionOf(LifetimeInput::FullAge);
    std::optional<int> fullAge;
    // The full retirement age is read before the benefits so that ParseBenefit can put it into
    // each new item.
    if (parser.isSet(fraOption))
        fullAge = static_cast<int>(
            FieldValue(Dashed(fraOption), SingleValue(parser, fraOption), LifetimeInput::FullAge));
    if (parser.isSet(SocialSecurity)) {
        if (people.empty())
            throw Needs(Dashed(SocialSecurity), 1);
        std::vector<stress::IncomeItem> benefits;
        for (const QString& value : parser.values(SocialSecurity)) {
            stress::IncomeItem item = ParseBenefit(value, fullAge);
            const int person = item.benefit->person;
            // A benefit of person 2 needs two people. The person's field range bounds what person
            // can be.
            if (people.size() < static_cast<std::size_t>(person))
                throw Needs(QStringLiteral("--social-security \"%1\": a benefit of person %2")
                                .arg(value)
                                .arg(person),
                            person);
            benefits.push_back(std::move(item));
        }
        // Only the benefit items are replaced; the plan's ordinary items are kept.
        ReplaceItems(inputs.income, std::move(benefits), true);
    } else if (fullAge) {
        // The plan's own benefits take the full retirement age given.
        bool any = false;
        // Without --social-security, --fra is applied to the plan's own benefit items. If there
        // are none, the option would have no effect, so it is refused.
        for (stress::IncomeItem& item : inputs.income)
            if (item.benefit) {
                item.benefit->fullAge = *fullAge;
                any = true;
            }
        if (!any)
            throw UsageProblem(
                QStringLiteral("--fra needs --social-security (or a plan with a benefit item)"));
    }
}

} // namespace cli
