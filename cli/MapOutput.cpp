// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MapOutput.h"

#include "cli/Commands.h"
#include "fields/StressFigures.h"
#include "platform/regional/NumberFormats.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

#include <unistd.h>

namespace cli {

namespace {

// Each value goes through JsonNumber, so an infinity or NaN becomes null. An empty vector gives
// "[]".
QString JsonList(const std::vector<double>& values) {
    QStringList numbers;
    for (double value : values)
        numbers << JsonNumber(value);
    return QLatin1Char('[') + numbers.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString Percent(double value) {
    return QString::fromStdString(regional::FormatPercent(value));
}

// The same text the window's map cell shows for a share from 0 to 1.
QString CellText(double share) {
    return QString::fromStdString(fields::MapCellText(share));
}

// One JsonList per row, in the map's row order, so success[i] lines up with rows[i].
QString JsonGrid(const std::vector<std::vector<double>>& grid) {
    QStringList rows;
    for (const std::vector<double>& row : grid)
        rows << JsonList(row);
    return QLatin1Char('[') + rows.join(QLatin1Char(',')) + QLatin1Char(']');
}

// One table: the rates across, the rows down, each cell a whole percent.
QString Table(const stress::SuccessMap& map, const std::vector<std::vector<double>>& cells,
              const QString& what) {
    // Both widths are measured after the "*" marks are added. This keeps the marked labels, the
    // cells and the header row in aligned columns.
    const QString rowName =
        map.volatilityRows ? QStringLiteral("Volatility") : QStringLiteral("Stocks");
    QString text = QStringLiteral("%1, by first-year withdrawal (percent of A) and %2:\n")
                       .arg(what, map.volatilityRows ? QStringLiteral("volatility")
                                                     : QStringLiteral("stock share"));
    // The plan's own column and row are marked.
    const auto marked = [](double value, bool plan) {
        return (plan ? QStringLiteral("*") : QString()) + Percent(value);
    };
    QStringList rowLabels;
    int labelWidth = static_cast<int>(rowName.size());
    for (std::size_t row = 0; row < map.rows.size(); ++row) {
        // A negative planRow means the plan's own row is off the grid, so no label is marked.
        rowLabels << marked(map.rows[row], static_cast<int>(row) == map.planRow);
        labelWidth = std::max(labelWidth, static_cast<int>(rowLabels.back().size()));
    }
    QStringList rates;
    // The cell width starts from the text of a full share and grows to the widest rate label, so
    // every cell lines up under its rate.
    int cellWidth = static_cast<int>(CellText(1).size());
    for (std::size_t column = 0; column < map.rates.size(); ++column) {
        rates << marked(map.rates[column], static_cast<int>(column) == map.planColumn);
        cellWidth = std::max(cellWidth, static_cast<int>(rates.back().size()));
    }
    text += rowName.leftJustified(labelWidth);
    for (const QString& rate : rates)
        text += QLatin1Char(' ') + rate.rightJustified(cellWidth);
    text += QLatin1Char('\n');
    for (std::size_t row = 0; row < map.rows.size(); ++row) {
        text += rowLabels[static_cast<qsizetype>(row)].rightJustified(labelWidth);
        for (double share : cells[row])
            text += QLatin1Char(' ') + CellText(share).rightJustified(cellWidth);
        text += QLatin1Char('\n');
    }
    // The footnote appears only when a mark was drawn, and it names exactly what was marked. For
    // example, planColumn 3 with planRow -1 gives "* the plan's own withdrawal rate".
    if (map.planColumn >= 0 || map.planRow >= 0) {
        const QString row =
            map.volatilityRows ? QStringLiteral("volatility") : QStringLiteral("stock share");
        text += QStringLiteral("* the plan's own %1\n")
                    .arg(map.planColumn < 0 ? row
                         : map.planRow < 0  ? QStringLiteral("withdrawal rate")
                                            : QStringLiteral("withdrawal rate and ") + row);
    }
    return text;
}

} // namespace

MapProgress::MapProgress() = default;

// Overwrites the last progress line with width_ spaces and returns to the start of the line, so
// the next message begins on a clean line. It writes nothing when no progress was ever shown.
MapProgress::~MapProgress() {
    if (shown_)
        PrintError(QLatin1Char('\r') + QString(width_, QLatin1Char(' ')) + QLatin1Char('\r'));
}

// Returns an empty function when standard error is not a terminal, so the run receives no callback
// and a script's standard error stays free of progress lines.
std::function<void(int, int)> MapProgress::Report() {
    if (!::isatty(STDERR_FILENO))
        return {};
    // Called by one of the map's threads at a time.
    return [this](int done, int total) {
        const QString line =
            QStringLiteral("quimbly: working out the map: %1 of %2 cells").arg(done).arg(total);
        // width_ keeps the longest line shown, so the destructor's blanking covers all of it.
        width_ = std::max(width_, line.size());
        shown_ = true;
        PrintError(QLatin1Char('\r') + line);
    };
}

QString MapJson(const stress::SuccessMap& map) {
    QString json =
        QStringLiteral("{\"rates\":%1,\"rows\":%2,\"success\":%3,\"spending_p10_lowest\":%4")
            .arg(JsonList(map.rates), JsonList(map.rows), JsonGrid(map.success),
                 JsonGrid(map.spendingP10Lowest));
    // The key is present only when the map was worked out with the plan's people.
    if (!map.lifetime.empty())
        json += QStringLiteral(",\"lifetime_success\":") + JsonGrid(map.lifetime);
    json += QStringLiteral(",\"plan_rate\":%1,\"plan_row\":%2")
                .arg(JsonNumber(map.planRate), JsonNumber(map.planRowValue));
    return json + QStringLiteral("}\n");
}

// N goes into the first title in the fields' year wording. `people` chooses only the second
// table's title, "either of you" for two.
QString MapTable(const stress::SuccessMap& map, int N, std::size_t people) {
    QString text = Table(map, map.success,
                         QStringLiteral("Percent of paths that last %1")
                             .arg(QString::fromStdString(fields::Years(N))));
    if (!map.lifetime.empty())
        text += QLatin1Char('\n') +
                Table(map, map.lifetime,
                      people > 1 ? QStringLiteral("Chance in percent that the money lasts as long "
                                                  "as either of you lives")
                                 : QStringLiteral("Chance in percent that the money lasts as long "
                                                  "as you live"));
    return text;
}

} // namespace cli
