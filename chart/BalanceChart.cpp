// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/BalanceChart.h"

#include "chart/ChartAxes.h"
#include "chart/ChartColours.h"
#include "platform/regional/NumberFormats.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QLineSeries>
#include <QMouseEvent>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Fills of the 10th–90th and 25th–75th bands, the median and report lines, the window lines that
// lasted or ran out, and the highlighted window line.
const QColor OuterColour(160, 196, 232);
const QColor InnerColour(96, 150, 210);
const QColor MedianColour(16, 64, 140);
const QColor ScheduleColour(200, 60, 20);
const QColor LastedColour(110, 140, 185);
const QColor RanOutColour(215, 90, 90);
const QColor PickedColour(20, 20, 20);
constexpr qreal LineWidth = 2.5;
// Window lines are drawn thin; the highlighted one takes the full LineWidth.
constexpr qreal WindowLineWidth = 1;

// The colour drawn: faded while the figures are not those of the inputs shown.
QColor Shade(const QColor& colour, bool current) {
    return current ? colour : chart::Faded(colour);
}

QString Money(double value) {
    return QString::fromStdString(regional::FormatCurrencyAnySize(value));
}

// The series is made without a parent; the chart takes it over when the constructor adds it.
QLineSeries* Line(const QString& name, const QColor& colour, qreal width,
                  Qt::PenStyle style = Qt::SolidLine) {
    auto* line = new QLineSeries;
    line->setName(name);
    QPen pen(colour, width, style);
    line->setPen(pen);
    return line;
}

} // namespace

// The view is given its chart as it is made: a view made without one makes a chart of its own,
// which setChart would then cast off without deleting it.
BalanceChart::BalanceChart(QWidget* parent) : QChartView(new QChart, parent) {
    setObjectName(QStringLiteral("chtBalance"));
    setAccessibleName(tr("Balance chart"));
    chart::SetUpView(this);
    setMouseTracking(true);
    QChart* chart = this->chart();

    // The four band edges are parented to the view and never added to the chart. Each area series
    // is given its high edge as upper and its low edge as lower.
    outerLow_ = new QLineSeries(this);
    outerHigh_ = new QLineSeries(this);
    innerLow_ = new QLineSeries(this);
    innerHigh_ = new QLineSeries(this);
    outer_ = new QAreaSeries(outerHigh_, outerLow_);
    outer_->setName(tr("10th to 90th percentile"));
    outer_->setColor(OuterColour);
    outer_->setBorderColor(OuterColour);
    inner_ = new QAreaSeries(innerHigh_, innerLow_);
    inner_->setName(tr("25th to 75th percentile"));
    inner_->setColor(InnerColour);
    inner_->setBorderColor(InnerColour);
    median_ = Line(tr("Median"), MedianColour, LineWidth);
    schedule_ = Line(tr("Every year at R (the report)"), ScheduleColour, LineWidth, Qt::DashLine);
    // A thin black line along $0, stretched over the years by ShowBalances.
    zero_ = Line(QString(), Qt::black, 1);

    // The order of adding is the order of drawing: the inner band lies over the outer, and the
    // zero line, median and schedule lie over both.
    for (QAbstractSeries* s :
         std::initializer_list<QAbstractSeries*>{outer_, inner_, zero_, median_, schedule_})
        chart->addSeries(s);

    // ShowBalances retitles the value axis for first-year money.
    chart::AddAxes(chart, tr("Balance at end of year, as paid (nominal)"), yearAxis_, valueAxis_);
    setMinimumSize(240, 150);
}

// The legend follows what ShowWindowLines shows: the two kinds of window line while any are drawn,
// the two bands otherwise. The median and the schedule are listed in both cases.
std::vector<chart::LegendEntry> BalanceChart::LegendEntries() const {
    const chart::LegendEntry median{median_->name(), Qt::NoBrush, QPen(MedianColour, LineWidth)};
    const chart::LegendEntry schedule{schedule_->name(), Qt::NoBrush,
                                      QPen(ScheduleColour, LineWidth, Qt::DashLine)};
    if (shownLines_ > 0)
        return {
            {tr("A retirement that lasted"), Qt::NoBrush, QPen(LastedColour, LineWidth)},
            {tr("A retirement that ran out"), Qt::NoBrush, QPen(RanOutColour, LineWidth)},
            median,
            schedule,
        };
    return {
        {outer_->name(), QBrush(OuterColour), Qt::NoPen},
        {inner_->name(), QBrush(InnerColour), Qt::NoPen},
        median,
        schedule,
    };
}

// Null for an index outside the lines shown, even where a hidden series is kept at that index.
QLineSeries* BalanceChart::windowLine(int window) const {
    return window >= 0 && window < shownLines_ ? windowLines_[std::size_t(window)] : nullptr;
}

void BalanceChart::HighlightWindow(int window) {
    // Any index outside the shown lines clears the highlight to -1.
    highlighted_ = window >= 0 && window < shownLines_ ? window : -1;
    StyleWindowLines();
}

void BalanceChart::StyleWindowLines() {
    for (int w = 0; w < shownLines_; ++w) {
        const bool picked = w == highlighted_;
        // Highlighted wins over ran-out, which wins over lasted; every colour is faded while the
        // figures are not current.
        const QColor colour = picked                    ? PickedColour
                              : ranOut_[std::size_t(w)] ? RanOutColour
                                                        : LastedColour;
        windowLines_[std::size_t(w)]->setPen(
            QPen(Shade(colour, current_), picked ? LineWidth : WindowLineWidth));
    }
}

void BalanceChart::ShowBalances(const std::vector<double>& schedule, const stress::Result& result,
                                bool firstYearMoney) {
    // N is the last year index: balances holds years 0 to N, so 31 entries give N = 30.
    const int N = static_cast<int>(result.balances.size()) - 1;
    // First-year money takes the real balances when the result has any, and the nominal ones
    // otherwise.
    const std::vector<stress::BalanceBand>& bands =
        firstYearMoney && !result.realBalances.empty() ? result.realBalances : result.balances;
    // points[0] is the schedule and 1 the median; 2 and 3 are the outer band's low and high edges,
    // 4 and 5 the inner band's.
    QList<QPointF> points[6];
    // Starting both at 0 keeps $0 inside the money axis range.
    double low = 0, high = 0;
    for (int year = 0; year <= N; ++year) {
        const stress::BalanceBand& band = bands[std::size_t(year)];
        const double values[5] = {band.p50, band.p10, band.p90, band.p25, band.p75};
        for (int k = 0; k < 5; ++k) {
            points[k + 1].append(QPointF(year, values[k]));
            low = std::min(low, values[k]);
            high = std::max(high, values[k]);
        }
        // The schedule may cover fewer years than the bands; only its years are plotted.
        if (year < int(schedule.size())) {
            // The report's last balance may end below zero (its last withdrawal taken in
            // full): the axis stops at $0 all the same, where a path that has run out stays,
            // and the plot clips the line's end.
            points[0].append(QPointF(year, schedule[std::size_t(year)]));
            high = std::max(high, schedule[std::size_t(year)]);
        }
    }
    // The window lines can reach higher than the 90th percentile, so the axis takes their top as
    // well.
    high =
        std::max(high, ShowWindowLines(firstYearMoney ? result.realLines : result.lines, result));
    // Kept for YearFigures and YearAt, which read them while the pointer moves.
    scheduleValues_ = schedule;
    bands_ = bands;
    runOut_ = result.runOut;
    schedule_->replace(points[0]);
    median_->replace(points[1]);
    outerLow_->replace(points[2]);
    outerHigh_->replace(points[3]);
    innerLow_->replace(points[4]);
    innerHigh_->replace(points[5]);
    zero_->replace(QList<QPointF>{QPointF(0, 0), QPointF(N, 0)});
    valueAxis_->setTitleText(firstYearMoney ? tr("Balance at end of year, in first-year money")
                                            : tr("Balance at end of year, as paid (nominal)"));

    chart::SetYearAxis(yearAxis_, 0, N);
    chart::SetMoneyAxis(valueAxis_, low, high);
}

// lines is flat, one row of width values per window: row w's year k is lines[w * width + k], so
// width 31 with 62 values gives 2 windows. Returns the highest value, for the axis.
double BalanceChart::ShowWindowLines(const std::vector<double>& lines,
                                     const stress::Result& result) {
    double high = 0; // no line is below zero
    const std::size_t width = result.balances.size();
    const int windows = static_cast<int>(lines.size() / width);
    // Series are only ever added, one per window, and are reused across calls; surplus ones are
    // hidden below.
    if (windows > static_cast<int>(windowLines_.size())) {
        QChart* chart = this->chart();
        while (static_cast<int>(windowLines_.size()) < windows) {
            auto* line = new QLineSeries(this);
            chart->addSeries(line);
            line->attachAxis(yearAxis_);
            line->attachAxis(valueAxis_);
            windowLines_.push_back(line);
        }
        // The median and the schedule stay drawn over the windows' lines: a chart draws its
        // series in the order they were added.
        for (QLineSeries* top : {median_, schedule_}) {
            chart->removeSeries(top);
            chart->addSeries(top);
            top->attachAxis(yearAxis_);
            top->attachAxis(valueAxis_);
        }
    }
    ranOut_.assign(std::size_t(windows), false);
    for (int w = 0; w < static_cast<int>(windowLines_.size()); ++w) {
        QLineSeries* line = windowLines_[std::size_t(w)];
        if (w >= windows) {
            line->clear();
            line->setVisible(false);
            continue;
        }
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(width));
        for (std::size_t k = 0; k < width; ++k) {
            const double value = lines[std::size_t(w) * width + k];
            points.append(QPointF(static_cast<double>(k), value));
            high = std::max(high, value);
        }
        line->replace(points);
        line->setVisible(true);
        // A window ran out when it lasted fewer years than the last year index: with width 31,
        // fewer than 30.
        ranOut_[std::size_t(w)] =
            result.windows[std::size_t(w)].yearsLasted < static_cast<int>(width) - 1;
    }
    // A new set of lines drops any earlier highlight.
    shownLines_ = windows;
    highlighted_ = -1;
    StyleWindowLines();
    // The lines take the bands' place: the bands would hide them.
    outer_->setVisible(windows == 0);
    inner_->setVisible(windows == 0);
    return high;
}

// Empties every series and forgets the figures, so YearAt finds nothing; the window series stay,
// hidden, for the next ShowBalances.
void BalanceChart::Clear() {
    shownLines_ = 0;
    highlighted_ = -1;
    for (QLineSeries* line : windowLines_) {
        line->clear();
        line->setVisible(false);
    }
    outer_->setVisible(true);
    inner_->setVisible(true);
    scheduleValues_.clear();
    bands_.clear();
    runOut_.clear();
    pointed_.reset();
    for (QLineSeries* s : {schedule_, median_, outerLow_, outerHigh_, innerLow_, innerHigh_, zero_})
        s->clear();
    for (const QString& label : valueAxis_->categoriesLabels())
        valueAxis_->remove(label);
    // Listeners get an empty text, as when the pointer leaves.
    emit yearPointed(QString());
}

void BalanceChart::SetCurrent(bool current) {
    // Set first: StyleWindowLines reads current_.
    current_ = current;
    const auto shade = [current](const QColor& colour) { return Shade(colour, current); };
    StyleWindowLines();
    outer_->setColor(shade(OuterColour));
    outer_->setBorderColor(shade(OuterColour));
    inner_->setColor(shade(InnerColour));
    inner_->setBorderColor(shade(InnerColour));
    for (auto [line, colour] :
         {std::pair{median_, MedianColour}, std::pair{schedule_, ScheduleColour},
          std::pair{zero_, QColor(Qt::black)}}) {
        // The pen is copied so that its width and dash style stay and only the colour changes.
        QPen pen = line->pen();
        pen.setColor(shade(colour));
        line->setPen(pen);
    }
    for (QAbstractAxis* axis :
         {static_cast<QAbstractAxis*>(yearAxis_), static_cast<QAbstractAxis*>(valueAxis_)}) {
        axis->setLabelsColor(shade(Qt::black));
        axis->setTitleBrush(shade(Qt::black));
    }
    // Nor are a year's figures read off it meanwhile.
    if (!current && pointed_) {
        pointed_.reset();
        QToolTip::hideText();
        emit yearPointed(QString());
    }
}

// Empty for a year outside the bands. The report's figure is added only for years it covers, and
// the run-out share from year 1 on, as runOut_ * 100, so a share of 0.125 is passed as 12.5.
QString BalanceChart::YearFigures(int year) const {
    if (year < 0 || year >= static_cast<int>(bands_.size()))
        return {};
    const stress::BalanceBand& band = bands_[std::size_t(year)];
    QString text = tr("Year %1: 10th percentile %2, 25th %3, median %4, 75th %5, 90th %6")
                       .arg(year)
                       .arg(Money(band.p10), Money(band.p25), Money(band.p50), Money(band.p75),
                            Money(band.p90));
    if (year < static_cast<int>(scheduleValues_.size()))
        text += tr("; every year at R %1").arg(Money(scheduleValues_[std::size_t(year)]));
    // The bands count a path that has run out as $0: say how many have.
    if (year > 0 && year < static_cast<int>(runOut_.size()))
        text += tr("; run out by then: %1 of paths")
                    .arg(QString::fromStdString(
                        regional::FormatPercent(runOut_[std::size_t(year)] * 100)));
    return text;
}

std::optional<int> BalanceChart::YearAt(const QPoint& viewportPoint) const {
    // No year is pointed while the chart is empty or faded.
    if (bands_.empty() || !current_)
        return std::nullopt;
    const QPointF inChart = chart()->mapFromScene(mapToScene(viewportPoint));
    // Each year owns the half year either side of it, the first and the last included.
    QRectF area = chart()->plotArea();
    // halfYear is half the plot width per year step: 600 pixels over 30 steps gives 10. With a
    // single band the step count is taken as 1, not 0.
    const qreal halfYear = area.width() / std::max<std::size_t>(1, bands_.size() - 1) / 2;
    // The area also reaches one pixel lower at the bottom.
    area.adjust(-halfYear, 0, halfYear, 1);
    if (!area.contains(inChart))
        return std::nullopt;
    // x in years through the median series' axes, rounded to the nearest year; 4.5 gives 5, since
    // lround rounds halves away from zero.
    const double x = chart()->mapToValue(inChart, median_).x();
    const long year = std::lround(x);
    if (year < 0 || year >= static_cast<long>(bands_.size()))
        return std::nullopt;
    return static_cast<int>(year);
}

QPoint BalanceChart::PointOf(int year) const {
    // A year past the bands is placed at a value of 0.
    const double value = year < static_cast<int>(bands_.size()) ? bands_[std::size_t(year)].p50 : 0;
    // Chart values go to chart, scene and viewport coordinates, YearAt's path taken backwards.
    const QPointF inChart = chart()->mapToPosition(QPointF(year, value), median_);
    return mapFromScene(chart()->mapToScene(inChart));
}

void BalanceChart::mouseMoveEvent(QMouseEvent* event) {
    QChartView::mouseMoveEvent(event);
    const std::optional<int> year = YearAt(event->position().toPoint());
    // Nothing happens while the pointer stays within one year, so the tooltip is not shown again
    // on every move.
    if (year == pointed_)
        return;
    pointed_ = year;
    // An empty figure text hides the tooltip and is still emitted, so listeners clear as well.
    const QString figures = year ? YearFigures(*year) : QString();
    if (figures.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), figures, this);
    emit yearPointed(figures);
}

void BalanceChart::leaveEvent(QEvent* event) {
    QChartView::leaveEvent(event);
    // Only a pointed year is cleared and announced.
    if (!pointed_)
        return;
    pointed_.reset();
    emit yearPointed(QString());
}
