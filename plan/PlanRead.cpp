// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a plan file: every byte is untrusted. The file is taken whole (bounded), parsed as
// JSON, and every field checked for its type and against what the window's field takes
// before a value is kept; the first fault ends the read with a message naming the field.
#include "plan/PlanFields.h"
#include "plan/PlanFile.h"
#include "plan/PlanNames.h"
#include "plan/PlanText.h"
#include "plan/Utf8Text.h"
#include "platform/files/BoundedFile.h"
#include "stress/QuotedText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <vector>

namespace plan {

namespace {

// Reader keeps the file's name for its messages and, once Parse has run ScanPlanText, the file's
// own text of its numbers and any key given twice. Every check ends in Fail, which throws
// PlanError, so a PlanInputs that Parse returns has passed each check in turn. text_ starts empty,
// so Written and CheckDuplicates mean something only after Parse has scanned the JSON.
class Reader {
public:
    explicit Reader(const QString& name) : name_(name) {}

    // Every fault message takes this one form: the file's name in quotes, then the reason. It
    // throws, so no caller goes on past a Fail.
    [[noreturn]] void Fail(const std::string& reason) const {
        throw PlanError("Cannot read plan file \"" + name_.toStdString() + "\": " + reason);
    }

    // The only public step: it checks the size, the encoding, the JSON and the format, then each
    // field in order, filling text_ along the way.
    PlanInputs Parse(const QByteArray& bytes);

private:
    // Used both when the JSON's top value is not an object and when its "format" is anything other
    // than the plan format's name.
    [[noreturn]] void NotAPlan() const {
        Fail(std::string("it is not a plan file (its \"format\" is not \"") + PlanFormatName +
             "\")");
    }
    // The file's version, 1 or 2.
    int CheckVersion(const QJsonObject& top) const;
    // Fails on the first key of `object` that is not among `known`; `whose` names the kind of
    // object in the message.
    void CheckKeys(const QJsonObject& object, std::initializer_list<const char*> known,
                   const std::string& context, const char* whose) const;
    // The value of `key` when it is of the type `expected` says; fails when it is of another.
    QJsonValue Typed(const QJsonObject& object, const char* key, QJsonValue::Type expected,
                     const std::string& context) const;
    // Required: a missing key fails, as does a value of another type; a negative zero comes back
    // as plain 0.
    double Number(const QJsonObject& object, const char* key, const std::string& context) const;
    // A missing key gives an empty string, because Typed passes Undefined through and its toString
    // is empty; callers that need the key check for it first.
    std::string Text(const QJsonObject& object, const char* key, const std::string& context) const;
    // Returns `value` unchanged when the key is left out, so the PlanInputs default stands.
    template <typename Kind, std::size_t Count>
    Kind Word(const QJsonObject& object, const char* key,
              const std::array<std::pair<Kind, const char*>, Count>& names, Kind value) const;
    // `N` bounds the item's years, `version` decides which keys it may hold, and `people` is the
    // count that a benefit's person is checked against.
    IncomeItem Item(const QJsonValue& value, std::size_t index, int N, int version,
                    std::size_t people) const;
    // Version 2's people and benefit items.
    std::vector<Person> People(const QJsonObject& top, int version) const;
    // True only for a "kind" of "benefit"; an item with no "kind" is an ordinary one.
    bool IsBenefit(const QJsonObject& item, const std::string& context, int version) const;
    IncomeItem BenefitItem(const QJsonObject& object, const std::string& context,
                           std::size_t people) const;
    // A person's or a benefit's number, checked against its field before it is kept; `fallback`
    // when the key is left out (nothing: it is required).
    double LifetimeNumber(const QJsonObject& object, fields::LifetimeInput input,
                          const std::string& context, std::optional<double> fallback) const;
    // The file's own text for the number at `path` (PlanText.h).
    std::string_view Written(const std::string& path) const { return text_.Number(path); }
    // Reports the key that ScanPlanText found given twice, if it found one, and names where it
    // sits.
    void CheckDuplicates() const;

    // The path or name as the caller gave it, quoted in every message.
    QString name_;
    PlanText text_;
};

// Undefined, which QJsonObject::value gives for a key that is absent, reads as "missing".
const char* TypeWords(QJsonValue::Type type) {
    switch (type) {
    case QJsonValue::Null:
        return "null";
    case QJsonValue::Bool:
        return "a boolean";
    case QJsonValue::Double:
        return "a number";
    case QJsonValue::String:
        return "a string";
    case QJsonValue::Array:
        return "an array";
    case QJsonValue::Object:
        return "an object";
    case QJsonValue::Undefined:
        break;
    }
    return "missing";
}

// Wraps the key in double quotes without escaping it; every key passed is one of the code's own
// literals.
std::string Key(const char* key) {
    return std::string("\"") + key + "\"";
}

// Three bytes in UTF-8 become six in the escape, so each replacement moves every later byte 3
// places on; OffsetBeforeEscapes undoes that shift.
constexpr char ByteOrderMark[] = "\xEF\xBB\xBF"; // U+FEFF in UTF-8
constexpr qsizetype MarkBytes = 3;
constexpr qsizetype EscapeBytes = 6; // \uFEFF

// Qt's reader drops a U+FEFF at the start of a string, taking it for a byte order mark: a name
// that begins with one would change unseen. Written as its escape it is kept. Outside a string
// it is no JSON either way. The bytes are copied only when they hold one.
QByteArray MarksEscaped(const QByteArray& json) {
    // With no mark, the same array comes back, still a view over the caller's bytes.
    if (!json.contains(ByteOrderMark))
        return json;
    // The replacement is made on a copy, so the raw data that `json` views is never written.
    return QByteArray(json).replace(ByteOrderMark, "\\uFEFF");
}

// Where an offset into MarksEscaped(json) lies in json.
qsizetype OffsetBeforeEscapes(const QByteArray& json, qsizetype offset) {
    qsizetype added = 0;
    for (qsizetype at = json.indexOf(ByteOrderMark); at >= 0;
         at = json.indexOf(ByteOrderMark, at + MarkBytes)) {
        // Marks at or after the offset (in escaped terms) do not move it.
        if (at + added >= offset)
            break;
        // An offset that lands inside an escape is reported at the mark's start in json.
        if (offset < at + added + EscapeBytes)
            return at;
        added += EscapeBytes - MarkBytes;
    }
    return offset - added;
}

// A number as the program keeps it: a zero without its sign.
double Plain(double value) {
    // −0.0 compares equal to 0, so a "-0" in the file is kept as +0.0.
    return value == 0 ? 0.0 : value;
}

// Whole versions above PlanVersion are tested first, so 4 gets the "newer" message, while 2.5, 0
// or −1 get the "no plan version" message. The static_assert ties the words "1 to 3" to
// PlanVersion.
int Reader::CheckVersion(const QJsonObject& top) const {
    static_assert(PlanVersion == 3, "the versions read, in words");
    const double version = Number(top, "version", {});
    // ShownNumber is given both the parsed value and the file's own text for it, for use in the
    // messages.
    const std::string shown = ShownNumber(version, Written("version"));
    if (std::trunc(version) == version && version > PlanVersion)
        Fail("it is a plan of version " + shown + "; this Quimbly reads plans of " +
             "versions 1 to 3 (a newer Quimbly wrote it)");
    if (version != 1 && version != 2 && version != 3)
        Fail("\"version\" " + shown + " is no plan version; this Quimbly reads 1 " + "to 3");
    // Only 1, 2 or 3 reach this line, so the cast keeps the value.
    return static_cast<int>(version);
}

// Called by Parse before the version check, so a repeated key is reported before any other field
// is read.
void Reader::CheckDuplicates() const {
    if (!text_.duplicate)
        return;
    const PlanText::Duplicate& duplicate = *text_.duplicate;
    std::string context;
    // "income/2": the third income item.
    const std::string items = "income/";
    // The object must be "income/" followed by one to eight digits. Eight digits fit an unsigned
    // long, so stoul cannot overflow. For example, "income/2" becomes the context of the third
    // item. An empty object means the top level and gets no prefix.
    if (duplicate.object.rfind(items, 0) == 0 &&
        duplicate.object.find_first_not_of("0123456789", items.size()) == std::string::npos &&
        duplicate.object.size() > items.size() && duplicate.object.size() < items.size() + 9)
        context = ItemContext(std::stoul(duplicate.object.substr(items.size())));
    else if (!duplicate.object.empty())
        context = stress::Quoted(duplicate.object) + ": ";
    Fail(context + stress::Quoted(duplicate.key) + " is given twice; a field may be given once");
}

void Reader::CheckKeys(const QJsonObject& object, std::initializer_list<const char*> known,
                       const std::string& context, const char* whose) const {
    // Goes through the keys in the object's order; the first unknown one ends the read.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QString key = it.key();
        if (std::none_of(known.begin(), known.end(),
                         [&](const char* k) { return key == QLatin1String(k); }))
            Fail(context + stress::Quoted(key.toStdString()) + " is not a field of " + whose);
    }
}

QJsonValue Reader::Typed(const QJsonObject& object, const char* key, QJsonValue::Type expected,
                         const std::string& context) const {
    // An absent key comes back as Undefined and passes, so each caller decides whether the key may
    // be left out.
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.type() != expected && value.type() != QJsonValue::Undefined)
        Fail(context + Key(key) + " is " + TypeWords(value.type()) + ", not " +
             TypeWords(expected));
    return value;
}

double Reader::Number(const QJsonObject& object, const char* key,
                      const std::string& context) const {
    const QJsonValue value = Typed(object, key, QJsonValue::Double, context);
    if (value.isUndefined())
        Fail(context + Key(key) + " is missing");
    return Plain(value.toDouble());
}

std::string Reader::Text(const QJsonObject& object, const char* key,
                         const std::string& context) const {
    // A missing "returns_file" therefore reads as the empty string.
    const QString text = Typed(object, key, QJsonValue::String, context).toString();
    // A lone surrogate (written as an escape) is no character; it would change on its way
    // to UTF-8.
    if (!QStringView(text).isValidUtf16())
        Fail(context + Key(key) + " is not valid Unicode");
    // toStdString gives UTF-8, the form PlanInputs keeps.
    return text.toStdString();
}

template <typename Kind, std::size_t Count>
Kind Reader::Word(const QJsonObject& object, const char* key,
                  const std::array<std::pair<Kind, const char*>, Count>& names, Kind value) const {
    if (!object.contains(QLatin1String(key)))
        return value;
    // An empty context: "source" and "rule" are read only at the top level.
    const std::string word = Text(object, key, {});
    if (const std::optional<Kind> named = Named(names, word))
        return *named;
    // Lists the words in the table's order, for example "lognormal", "history", "file".
    std::string choices;
    for (const auto& [kind, name] : names)
        choices += std::string(choices.empty() ? "" : ", ") + "\"" + name + "\"";
    Fail(Key(key) + " " + stress::Quoted(word) + " is none of " + choices);
}

IncomeItem Reader::Item(const QJsonValue& value, std::size_t index, int N, int version,
                        std::size_t people) const {
    // Every message about this item starts with its place in the list.
    const std::string context = ItemContext(index);
    if (!value.isObject())
        Fail(context + "it is " + TypeWords(value.type()) + ", not an object");
    const QJsonObject object = value.toObject();
    // A benefit item has its own set of keys, so it is sorted out before the ordinary checks.
    if (IsBenefit(object, context, version))
        return BenefitItem(object, context, people);
    // Tested before CheckKeys, so a version 1 or 2 file that holds the key is told which version
    // holds it, rather than that the key is unknown.
    if (version < 3 && object.contains(QLatin1String("amount_as_paid")))
        Fail(context + "\"amount_as_paid\" is not a field of an income item of a plan of version " +
             std::to_string(version) + "; plans of version 3 hold it");
    // "kind" is allowed here because IsBenefit has already accepted it as "income".
    CheckKeys(object,
              {"name", "amount", "first_year", "last_year", "rises_with_prices", "amount_as_paid",
               "kind"},
              context, "an income item");
    IncomeItem item;
    // Asked for outright because Text would turn a missing name into an empty one.
    if (!object.contains(QLatin1String("name")))
        Fail(context + "\"name\" is missing");
    item.name = Text(object, "name", context);
    if (std::string fault = NameFault(item.name); !fault.empty())
        Fail(context + fault);
    // The path form Written looks up: the fourth item's amount is "income/3/amount".
    const std::string path = "income/" + std::to_string(index) + "/";
    item.amount = Number(object, "amount", context);
    if (std::string fault = NumberFault(IncomeAmountLimits, item.amount, Written(path + "amount"));
        !fault.empty())
        Fail(context + fault);
    const double first = Number(object, "first_year", context);
    if (std::string fault = YearFault("first_year", first, N, Written(path + "first_year"));
        !fault.empty())
        Fail(context + fault);
    const double last = Number(object, "last_year", context);
    if (std::string fault = YearFault("last_year", last, N, Written(path + "last_year"));
        !fault.empty())
        Fail(context + fault);
    // The casts come only after YearFault has accepted both values against N.
    item.firstYear = static_cast<int>(first);
    item.lastYear = static_cast<int>(last);
    // For example, a first_year of 5 with a last_year of 3 fails here.
    if (item.firstYear > item.lastYear)
        Fail(context + "\"first_year\" " + std::to_string(item.firstYear) +
             " is after \"last_year\" " + std::to_string(item.lastYear));
    // A missing key is Undefined, and toBool then gives its default: true for rises_with_prices,
    // false for amount_as_paid.
    item.risesWithPrices =
        Typed(object, "rises_with_prices", QJsonValue::Bool, context).toBool(true);
    item.amountAsPaid = Typed(object, "amount_as_paid", QJsonValue::Bool, context).toBool(false);
    return item;
}

// The key comes from the input's limits. With a fallback, a key left out keeps that value
// unchecked; without one, Number fails on it.
double Reader::LifetimeNumber(const QJsonObject& object, fields::LifetimeInput input,
                              const std::string& context, std::optional<double> fallback) const {
    const NumberLimits limits = LimitsOf(input);
    if (fallback && !object.contains(QLatin1String(limits.key)))
        return *fallback;
    const double value = Number(object, limits.key, context);
    // No written text is passed here, unlike the top-level and income numbers.
    if (std::string fault = NumberFault(limits, value); !fault.empty())
        Fail(context + fault);
    return value;
}

std::vector<Person> Reader::People(const QJsonObject& top, int version) const {
    using fields::LifetimeInput;
    // A plan of any version may leave "people" out, and then it has no people.
    if (!top.contains(QLatin1String("people")))
        return {};
    if (version < 2)
        Fail("\"people\" is not a field of a plan of version 1; plans of version 2 hold it");
    const QJsonArray array = Typed(top, "people", QJsonValue::Array, {}).toArray();
    // The count is checked before any person is read.
    if (static_cast<std::size_t>(array.size()) > stress::MaxPeople)
        Fail("\"people\" has " + std::to_string(array.size()) + " people; a plan holds at most " +
             std::to_string(stress::MaxPeople));
    std::vector<Person> people;
    for (qsizetype k = 0; k < array.size(); ++k) {
        const std::string context = PersonContext(static_cast<std::size_t>(k));
        const QJsonValue value = array.at(k);
        if (!value.isObject())
            Fail(context + "it is " + TypeWords(value.type()) + ", not an object");
        const QJsonObject object = value.toObject();
        CheckKeys(object, {"age", "mode", "dispersion"}, context, "a person");
        Person person;
        // Whole and within the field: NumberFault passed it.
        person.age = static_cast<int>(LifetimeNumber(object, LifetimeInput::Age, context, {}));
        // The mode and dispersion fall back to a default Person's own values; the age has no
        // fallback, so it is required.
        person.mode = LifetimeNumber(object, LifetimeInput::Mode, context, person.mode);
        person.dispersion =
            LifetimeNumber(object, LifetimeInput::Dispersion, context, person.dispersion);
        people.push_back(person);
    }
    return people;
}

bool Reader::IsBenefit(const QJsonObject& item, const std::string& context, int version) const {
    // No "kind": an ordinary item, whatever the version.
    if (!item.contains(QLatin1String("kind")))
        return false;
    if (version < 2)
        Fail(context + "\"kind\" is not a field of an income item of a plan of version 1; plans " +
             "of version 2 hold it");
    const std::string kind = Text(item, "kind", context);
    if (kind == BenefitKindWord)
        return true;
    // Any word but the two fails; "income" gives an ordinary item.
    if (kind != IncomeKindWord)
        Fail(context + "\"kind\" " + stress::Quoted(kind) + " is none of \"" + IncomeKindWord +
             "\", \"" + BenefitKindWord + "\"");
    return false;
}

IncomeItem Reader::BenefitItem(const QJsonObject& object, const std::string& context,
                               std::size_t people) const {
    using fields::LifetimeInput;
    CheckKeys(object, {"name", "kind", "amount", "full_retirement_age", "claim_age", "person"},
              context, "a benefit item");
    IncomeItem item;
    // emplace makes the item a benefit and gives it a default Benefit, whose fullAge and person
    // serve as the fallbacks below.
    Benefit& benefit = item.benefit.emplace();
    if (!object.contains(QLatin1String("name")))
        Fail(context + "\"name\" is missing");
    item.name = Text(object, "name", context);
    if (std::string fault = NameFault(item.name); !fault.empty())
        Fail(context + fault);
    // The amount and the claim age have no fallback, so both are required.
    item.amount = LifetimeNumber(object, LifetimeInput::BenefitAmount, context, {});
    // Whole and within their fields: NumberFault passed them.
    benefit.fullAge =
        static_cast<int>(LifetimeNumber(object, LifetimeInput::FullAge, context, benefit.fullAge));
    benefit.claimAge =
        static_cast<int>(LifetimeNumber(object, LifetimeInput::ClaimAge, context, {}));
    benefit.person =
        static_cast<int>(LifetimeNumber(object, LifetimeInput::Person, context, benefit.person));
    // Runs last, once every number is in, with the count of people that Parse read before the
    // income items.
    if (std::string fault = BenefitFault(item, people); !fault.empty())
        Fail(context + fault);
    return item;
}

PlanInputs Reader::Parse(const QByteArray& bytes) {
    // Checked before any parsing; the limit is shown in whole MiB, rounded down by the shift.
    if (bytes.size() > MaxPlanFileBytes)
        Fail("the file is larger than " + std::to_string(MaxPlanFileBytes >> 20) + " MiB");
    // Without copying: the parser stays inside the bytes given (MarksEscaped aside).
    const qsizetype bom = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    // The view is valid only while `bytes` lives, which spans this call.
    const QByteArray json = QByteArray::fromRawData(bytes.constData() + bom, bytes.size() - bom);
    // Qt's reader would take a byte that is not UTF-8 as U+FFFD: a name would change unseen.
    if (!QByteArrayView(json).isValidUtf8())
        Fail("it is not a plan file (not UTF-8 text)");
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(MarksEscaped(json), &error);
    // The parser's offset is in the escaped text, so it is mapped back to json and then moved past
    // the skipped mark.
    if (error.error != QJsonParseError::NoError)
        Fail("it is not a plan file (not JSON: " + error.errorString().toStdString() +
             " near byte " + std::to_string(OffsetBeforeEscapes(json, error.offset) + bom) + ")");
    if (!document.isObject())
        NotAPlan();
    const QJsonObject top = document.object();
    // Tested before the version, so JSON that is not a plan is called that and nothing more.
    if (top.value(QLatin1String("format")).toString() != QLatin1String(PlanFormatName))
        NotAPlan();
    // What Qt's reader keeps of a key given twice is not what a person reads first.
    text_ = ScanPlanText(std::string_view(json.constData(), static_cast<std::size_t>(json.size())));
    CheckDuplicates();
    // The key list holds every version's keys; keys of a later version are refused further on,
    // with a message that names the version.
    const int version = CheckVersion(top);
    CheckKeys(top, {"format", "version", "A",         "W",      "R",          "I",
                    "N",      "source",  "sigma",     "paths",  "seed",       "returns_file",
                    "from",   "to",      "bootstrap", "stocks", "stocks_end", "fee",
                    "target", "rule",    "cape_a",    "cape_b", "floor",      "ceiling",
                    "people", "income"},
              {}, "a plan");

    PlanInputs inputs;
    // A key left out keeps the PlanInputs default; a key given is checked, then stored through
    // field.set.
    for (const NumberField& field : PlanNumbers) {
        if (!top.contains(QLatin1String(field.limits.key)))
            continue;
        const double value = Number(top, field.limits.key, {});
        if (std::string fault = NumberFault(field.limits, value, Written(field.limits.key));
            !fault.empty())
            Fail(fault);
        field.set(inputs, value);
    }
    // The same as the loop above, but these keys are refused in plans before version 3.
    for (const StrategyNumber& number : StrategyNumbers) {
        if (!top.contains(QLatin1String(number.limits.key)))
            continue;
        if (version < 3)
            Fail(Key(number.limits.key) + " is not a field of a plan of version " +
                 std::to_string(version) + "; plans of version 3 hold it");
        const double value = Number(top, number.limits.key, {});
        if (std::string fault = NumberFault(number.limits, value, Written(number.limits.key));
            !fault.empty())
            Fail(fault);
        number.set(inputs, value);
    }
    // The rule must be known before the version check just below and before StrategyFault.
    inputs.source = Word(top, "source", SourceNames, inputs.source);
    inputs.rule = Word(top, "rule", RuleNames, inputs.rule);
    // NameOf cannot return null here: the rule came either from RuleNames or from the default.
    if (version < 3 && !RuleOfVersion1(inputs.rule))
        Fail("\"rule\" \"" + std::string(NameOf(RuleNames, inputs.rule)) +
             "\" is not a rule of a plan of version " + std::to_string(version) +
             "; plans of version 3 hold it");
    // Run only after every number, the source and the rule are in, since each of these checks
    // looks at the plan as a whole.
    if (std::string fault = StrategyFault(inputs); !fault.empty())
        Fail(fault);
    if (std::string fault = BoundsFault(inputs, Written("floor"), Written("ceiling"));
        !fault.empty())
        Fail(fault);
    // A missing "returns_file" gives an empty path; PathFault judges it against the chosen source.
    inputs.returnsFile = Text(top, "returns_file", {});
    if (std::string fault = PathFault(inputs.returnsFile, inputs.source); !fault.empty())
        Fail(fault);

    // Read before the income, because each benefit item is checked against the count of people.
    inputs.people = People(top, version);

    // A missing "income" reads as an empty array: no items.
    const QJsonArray income = Typed(top, "income", QJsonValue::Array, {}).toArray();
    if (static_cast<std::size_t>(income.size()) > MaxIncomeItems)
        Fail("\"income\" has " + std::to_string(income.size()) + " items; a plan holds at most " +
             std::to_string(MaxIncomeItems));
    // Items are read in the file's order; k is the index used in their messages and paths.
    for (qsizetype k = 0; k < income.size(); ++k)
        inputs.income.push_back(Item(income.at(k), static_cast<std::size_t>(k), inputs.N, version,
                                     inputs.people.size()));

    // Nothing above may pass what the writer would refuse.
    if (std::string fault = PlanFault(inputs); !fault.empty())
        Fail(fault);
    return inputs;
}

// The file's bytes, bounded (platform/files/BoundedFile.h).
QByteArray ReadBounded(const Reader& reader, const QString& path) {
    try {
        return QByteArray::fromStdString(
            files::ReadBoundedFile(QFile::encodeName(path).toStdString(), MaxPlanFileBytes));
    } catch (const files::BoundedFileError& e) {
        reader.Fail(e.what());
    }
}

} // namespace

// For bytes already in memory: `name` appears only in messages, and a relative returns path is
// left as written.
PlanInputs ParsePlan(const QByteArray& bytes, const QString& name) {
    return Reader(name).Parse(bytes);
}

// A relative returns path is taken from the plan file's folder. For example, with /p/plans/a.json,
// "data/r.csv" becomes /p/plans/data/r.csv and "../r.csv" becomes /p/r.csv. An absolute path is
// kept as written.
PlanInputs ReadPlan(const QString& path) {
    Reader reader(path);
    PlanInputs inputs = reader.Parse(ReadBounded(reader, path));
    // A plan written beside its returns file keeps working when the two move together.
    if (!inputs.returnsFile.empty()) {
        const QString file = Utf8Text(inputs.returnsFile);
        if (QFileInfo(file).isRelative())
            inputs.returnsFile =
                QDir::cleanPath(QFileInfo(path).absoluteDir().filePath(file)).toStdString();
    }
    return inputs;
}

} // namespace plan
