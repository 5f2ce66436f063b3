// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/MapView.h"

#include "chart/ChartColours.h"
#include "fields/StressFigures.h"
#include "platform/regional/NumberFormats.h"

#include <QComboBox>
#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace chart {

namespace {

// A percentage with the decimals it needs ("100%", "4.1%", "2.25%"), in the regional format:
// the report's "#0.00%" without its trailing zeros.
QString ShortPercent(double value) {
    // Trims the zeros after the decimal separator, and the separator too when nothing is left:
    // "4.10%" steps back over one 0 to "4.1%"; "100.00%" over both 0s, then the separator, to
    // "100%"; "2.25%" has none and comes back as it was. Without a % past the first character the
    // text is returned untouched.
    QString text = QString::fromStdString(regional::FormatPercent(value));
    const qsizetype sign = text.lastIndexOf(QLatin1Char('%'));
    if (sign < 1)
        return text;
    qsizetype end = sign;
    while (end > 0 && text[end - 1] == QLatin1Char('0'))
        --end;
    if (end > 0 && !text[end - 1].isDigit())
        --end; // the decimal separator, with nothing after it
    else if (end == sign)
        return text;
    // "#0" keeps at least one integer digit: "0.00%" becomes "0%".
    return text.left(end) + text.mid(sign);
}

// The full currency format, for the tooltip's and the mark bar's amounts.
QString Money(double value) {
    return QString::fromStdString(regional::FormatCurrency(value));
}

// An amount in whole cents, for comparing what a rule spends with a column's W.
long long Cents(double amount) {
    // llround takes the nearest cent, so 40,000.004 and 40,000 both give 4,000,000 and a column is
    // not marked for a difference below half a cent.
    return std::llround(amount * 100);
}

// The nearest index of a rising list to a value.
int Nearest(const std::vector<double>& values, double value) {
    // A plain scan with a strict <, so of two equally near values the earlier index wins; an empty
    // list gives 0.
    int best = 0;
    for (int k = 1; k < static_cast<int>(values.size()); ++k)
        if (std::abs(values[std::size_t(k)] - value) < std::abs(values[std::size_t(best)] - value))
            best = k;
    return best;
}

// Every rule but Same makes the spending follow the balance.
bool FollowsBalance(stress::SpendingRule rule) {
    return rule != stress::SpendingRule::Same;
}

} // namespace

MapView::MapView(QWidget* parent)
    : QWidget(parent), figureLabel_(new QLabel(tr("&Cells show:"), this)),
      figureBox_(new QComboBox(this)) {
    setObjectName(QStringLiteral("mapSuccess"));
    setAccessibleName(tr("Map of the share of paths that last"));
    // StrongFocus for the arrow keys; no mouse tracking, as the tooltips come from ToolTip events,
    // not from moves.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    figureBox_->setObjectName(QStringLiteral("cbxMapFigure"));
    figureBox_->addItem(tr("Chance the money lasts"));
    figureBox_->addItem(tr("Lowest yearly spending, 10th percentile"));
    figureBox_->setToolTip(
        tr("What each cell shows: the percent of paths whose money lasts all the years, or the "
           "lowest yearly spending that 90% of them keep to or above, in first-year money"));
    figureBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    figureLabel_->setBuddy(figureBox_);
    // activated comes only from the user, unlike currentIndexChanged, so SetFigure setting the
    // box's index does not call back here.
    connect(figureBox_, &QComboBox::activated, this,
            [this](int index) { SetFigure(index == 1 ? Figure::Spending : Figure::Lasting); });
    PlaceSelector();
}

QSize MapView::sizeHint() const {
    return {640, 400};
}

QSize MapView::minimumSizeHint() const {
    return {240, 180 + SelectorHeight()};
}

QString MapView::AxisPercent(double value) {
    return ShortPercent(value);
}

QColor MapView::ShareColour(double share) {
    // Red at none, amber at half, green at all: the hue runs from 0 to 120 degrees.
    const double s = std::clamp(share, 0.0, 1.0);
    // fromHsvF takes the hue as a fraction of the circle, so share/3 runs from 0 to 1/3, 0° to
    // 120°: a share of 0.5 gives 1/6, 60°. Shares outside 0 to 1 take the colour at the nearer
    // end.
    return QColor::fromHsvF(static_cast<float>(s / 3), 0.75f, 0.9f);
}

void MapView::ShowMap(const stress::SuccessMap& map) {
    map_ = map;
    planCell_ = QPoint(map.planColumn, map.planRow);
    // A plan off the map on either axis has no cell, even when its other index is on the map.
    if (map.planColumn < 0 || map.planRow < 0)
        planCell_ = QPoint(-1, -1);
    // The keys start from the plan's cell, or the nearest one to a plan outside the map.
    keyCell_ = QPoint(map.planColumn >= 0 ? map.planColumn : Nearest(map.rates, map.planRate),
                      map.planRow >= 0 ? map.planRow : Nearest(map.rows, map.planRowValue));
    const bool follows = FollowsBalance(map.rule);
    // The figure follows the rule only when the rule's kind differs from the last map's, so a
    // figure the user chose stays across maps of the same kind.
    if (ruleFollowsBalance_ != follows) {
        ruleFollowsBalance_ = follows;
        SetFigure(follows ? Figure::Spending : Figure::Lasting);
    }
    update();
}

void MapView::Clear() {
    map_.reset();
    // Without a map neither outline is drawn and the keys pass through.
    planCell_ = keyCell_ = QPoint(-1, -1);
    update();
}

void MapView::SetCurrent(bool current) {
    // Not current: faded cells, grey numbers, and neither clicks nor keys choose a cell.
    current_ = current;
    update();
}

void MapView::SetFigure(Figure figure) {
    const bool changed = figure != figure_;
    figure_ = figure;
    // setCurrentIndex raises no activated, so this does not re-enter through the box;
    // figureChanged goes only on a real change.
    figureBox_->setCurrentIndex(figure == Figure::Spending ? 1 : 0);
    setAccessibleName(figure == Figure::Spending
                          ? tr("Map of the lowest yearly spending at the 10th percentile")
                          : tr("Map of the share of paths that last"));
    update();
    if (changed)
        emit figureChanged(figure);
}

int MapView::SelectorHeight() const {
    // Six pixels under the list box for the selector's row.
    return figureBox_->sizeHint().height() + 6;
}

void MapView::PlaceSelector() {
    const QSize box = figureBox_->sizeHint();
    const QSize label = figureLabel_->sizeHint();
    const int top = 2;
    // The label 4 px in, centred on the box's height; the box 6 px after it, 2 px from the top.
    figureLabel_->setGeometry(4, top + (box.height() - label.height()) / 2, label.width(),
                              label.height());
    figureBox_->setGeometry(4 + label.width() + 6, top, box.width(), box.height());
}

void MapView::resizeEvent(QResizeEvent* event) {
    PlaceSelector();
    QWidget::resizeEvent(event);
}

bool MapView::ColumnMarked(int column) const {
    // Marked: the rule spends in year 1 other than the column's W, compared in whole cents; out of
    // range or without a map, not marked.
    if (!map_ || column < 0 || column >= static_cast<int>(map_->firstYearSpending.size()))
        return false;
    const auto c = std::size_t(column);
    return Cents(map_->firstYearSpending[c]) != Cents(map_->withdrawals[c]);
}

qreal MapView::MarkBandHeight() const {
    if (!map_)
        return 0;
    // One line of text plus 6 px when any column is marked; else no bar, and the grid moves up.
    for (int column = 0; column < static_cast<int>(map_->rates.size()); ++column)
        if (ColumnMarked(column))
            return QFontMetricsF(font()).height() + 6;
    return 0;
}

QRectF MapView::Grid() const {
    const QFontMetricsF metrics(font());
    // Room for the selector and the marked columns' band above, the row labels at the left,
    // the rate labels and the titles below.
    const qreal left =
        metrics.horizontalAdvance(ShortPercent(100) + QLatin1Char(' ')) + metrics.height() * 1.5;
    const qreal top = SelectorHeight() + MarkBandHeight() + 4;
    const qreal bottom = metrics.height() * 3;
    // The left fits the widest rate label, "100% ", plus a line and a half for the turned title;
    // three lines below hold the rate labels and the title; each side of the grid keeps at least
    // 10 px.
    return QRectF(left, top, std::max(10.0, width() - left - 8),
                  std::max(10.0, height() - top - bottom - 8));
}

QRectF MapView::CellRect(int column, int row) const {
    if (!map_)
        return {};
    const QRectF grid = Grid();
    const double w = grid.width() / double(map_->rates.size());
    const double h = grid.height() / double(map_->rows.size());
    // The first row at the bottom, as an axis rises.
    const int fromTop = static_cast<int>(map_->rows.size()) - 1 - row;
    // With 5 rows, row 0 lies 4 cells from the top.
    return QRectF(grid.left() + column * w, grid.top() + fromTop * h, w, h);
}

std::optional<QPoint> MapView::CellAt(const QPoint& point) const {
    if (!map_)
        return std::nullopt;
    const QRectF grid = Grid();
    if (!grid.contains(point))
        return std::nullopt;
    const int columns = static_cast<int>(map_->rates.size());
    const int rows = static_cast<int>(map_->rows.size());
    // The inverse of CellRect: with a grid 400 px wide and 8 columns, a point 50 px in falls in
    // column 50/400 × 8 = 1; min keeps a point on the right or bottom edge in the last cell.
    const int column =
        std::min(columns - 1, int((point.x() - grid.left()) / grid.width() * columns));
    const int fromTop = std::min(rows - 1, int((point.y() - grid.top()) / grid.height() * rows));
    // Flipped back so that row 0 is at the bottom again.
    return QPoint(column, rows - 1 - fromTop);
}

QPoint MapView::CentreOf(int column, int row) const {
    if (!map_)
        return {};
    return CellRect(column, row).center().toPoint();
}

QString MapView::CellText(int column, int row) const {
    if (!map_)
        return {};
    const auto r = std::size_t(row), c = std::size_t(column);
    if (figure_ == Figure::Lasting)
        return QString::fromStdString(fields::MapCellText(map_->success[r][c]));
    // Whole thousands: "38k"; below a thousand, the whole amount.
    // To the whole amount, then down to the thousand: never more than the paths keep to (a
    // floor's 30,000 reads 30k, however the division by prices left its last digits).
    const double spending = std::round(map_->spendingP10Lowest[r][c]);
    // 38,499.6 rounds to 38,500 and floors to 38 thousands, "38k"; 999.6 rounds to 1,000, "1k";
    // 612.4 gives "612"; zero or below, "0".
    if (spending >= 1000) {
        const double thousands = std::floor(spending / 1000);
        return QString::fromStdString(regional::FormatGroupedWhole(thousands)) + tr("k");
    }
    const double whole = std::floor(spending);
    return whole > 0 ? QString::fromStdString(regional::FormatGroupedWhole(whole))
                     : QStringLiteral("0");
}

bool MapView::CellTextFits(int column, int row) const {
    // Every cell's number or none: a map where "99" shows and "100" does not would read as
    // blanks. (The cells are all of one size.)
    if (!map_ || column < 0 || row < 0)
        return false;
    const QRectF cell = CellRect(column, row);
    const QFontMetricsF metrics(font());
    if (metrics.height() > cell.height())
        return false;
    // The given cell serves only for the size; every cell's text is measured, with 4 px to spare,
    // and the height must hold one line.
    for (int r = 0; r < static_cast<int>(map_->rows.size()); ++r)
        for (int c = 0; c < static_cast<int>(map_->rates.size()); ++c)
            if (metrics.horizontalAdvance(CellText(c, r)) + 4 > cell.width())
                return false;
    return true;
}

// Called only with a map. A spending cell whose 10th percentile keeps 30,000 of a year-1 spending
// of 40,000 has share 0.75, hue 90°; a column that spends nothing in year 1 shows full green.
QColor MapView::CellColour(int column, int row) const {
    const auto r = std::size_t(row), c = std::size_t(column);
    if (figure_ == Figure::Lasting)
        return ShareColour(map_->success[r][c]);
    // Spending: its share of what the column spends in year 1.
    const double first = map_->firstYearSpending[c];
    return ShareColour(first > 0 ? map_->spendingP10Lowest[r][c] / first : 1.0);
}

QString MapView::CellToolTip(int column, int row) const {
    if (!map_)
        return {};
    const auto r = std::size_t(row), c = std::size_t(column);
    // The tip gives both figures whichever the cells show, with the marked spending and the plan's
    // cell as extra lines.
    QString text = tr("First-year withdrawal %1 of A (%2); %3 %4")
                       .arg(ShortPercent(map_->rates[c]), Money(map_->withdrawals[c]),
                            map_->volatilityRows ? tr("volatility") : tr("stocks"),
                            ShortPercent(map_->rows[r]));
    if (ColumnMarked(column))
        text += QLatin1Char('\n') +
                tr("The rule spends %1 in year 1").arg(Money(map_->firstYearSpending[c]));
    text += QLatin1Char('\n') +
            tr("Chance the money lasts: %1%")
                .arg(QString::fromStdString(fields::MapCellText(map_->success[r][c])));
    text += QLatin1Char('\n') +
            tr("Lowest yearly spending at the 10th percentile: %1 in first-year money")
                .arg(Money(map_->spendingP10Lowest[r][c]));
    if (QPoint(column, row) == planCell_)
        text += QLatin1Char('\n') + tr("This is the plan.");
    return text;
}

bool MapView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // Sized to the cell, so the tip goes when the pointer leaves it; outside the grid any tip
        // is hidden, and the event is taken either way.
        if (const std::optional<QPoint> cell = CellAt(help->pos()))
            QToolTip::showText(help->globalPos(), CellToolTip(cell->x(), cell->y()), this,
                               CellRect(cell->x(), cell->y()).toAlignedRect());
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void MapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The background is filled before the empty-map return, so a cleared map paints blank.
    painter.fillRect(rect(), palette().window());
    if (!map_)
        return;
    const QRectF grid = Grid();
    const int columns = static_cast<int>(map_->rates.size());
    const int rows = static_cast<int>(map_->rows.size());
    const QFontMetricsF metrics(font());
    painter.setFont(font());
    // One check for all cells; when the numbers do not fit, they are only in the tooltips.
    const bool numbers = CellTextFits(0, 0); // else shown on hover
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const QRectF cell = CellRect(column, row);
            QColor colour = CellColour(column, row);
            if (!current_)
                colour = Faded(colour);
            painter.fillRect(cell, colour);
            if (!numbers)
                continue;
            painter.setPen(current_ ? Qt::black : Qt::gray);
            painter.drawText(cell, Qt::AlignCenter, CellText(column, row));
        }
    // The plan's cell, and the one chosen by the keys.
    const auto outline = [&](QPoint cell, const QPen& pen) {
        if (cell.x() < 0 || cell.y() < 0)
            return;
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Inset 1.5 px so the 3 px outline stays inside its cell.
        painter.drawRect(CellRect(cell.x(), cell.y()).adjusted(1.5, 1.5, -1.5, -1.5));
    };
    outline(planCell_, QPen(Qt::black, 3));
    // The key cell shows only with focus, and not over the plan's own outline.
    if (hasFocus() && keyCell_ != planCell_)
        outline(keyCell_, QPen(palette().highlight().color(), 2, Qt::DashLine));

    painter.setPen(palette().windowText().color());
    const double w = grid.width() / columns;
    // Marked columns, in runs that spend the same in year 1: a bar above them saying what the
    // rule spends then, and why.
    for (int column = 0; column < columns;) {
        if (!ColumnMarked(column)) {
            ++column;
            continue;
        }
        const double spent = map_->firstYearSpending[std::size_t(column)];
        int last = column;
        // Adjacent marked columns that spend the same cents in year 1 share one bar: with columns
        // 3 to 5 marked and only 4 and 5 alike, 3 gets a bar and 4 to 5 another.
        while (last + 1 < columns && ColumnMarked(last + 1) &&
               Cents(map_->firstYearSpending[std::size_t(last + 1)]) == Cents(spent))
            ++last;
        // In the strip MarkBandHeight left above the grid, 1 px in from the run's edges.
        const QRectF band(grid.left() + column * w + 1, grid.top() - MarkBandHeight(),
                          (last - column + 1) * w - 2, metrics.height() + 2);
        painter.fillRect(band, palette().alternateBase());
        painter.drawRect(band);
        const double W = map_->withdrawals[std::size_t(column)];
        // Re-solved for the Resolve rule; otherwise spending above W is called a floor, else a
        // ceiling.
        const QString why = map_->rule == stress::SpendingRule::Resolve ? tr("re-solved")
                            : spent > W                                 ? tr("floor")
                                                                        : tr("ceiling");
        const QString full = tr("spends %1 in year 1 (%2)").arg(Money(spent), why);
        const QString brief = tr("%1 (%2)").arg(Money(spent), why);
        QString text = QStringLiteral("▾");
        // The longest text that fits the bar, down to the reason alone, else just the marker.
        for (const QString& fits : {full, brief, why})
            if (metrics.horizontalAdvance(fits) + 6 <= band.width()) {
                text = fits;
                break;
            }
        painter.drawText(band, Qt::AlignCenter, text);
        column = last + 1;
    }

    // The rates below the grid: the plan's (bold), then from the left each that leaves room for
    // those placed; whole percent where whole.
    std::vector<std::pair<qreal, qreal>> placed; // the labels' spans, left to right edges
    const auto rateLabel = [&](int column) {
        const QString text = ShortPercent(map_->rates[std::size_t(column)]);
        const qreal width = metrics.horizontalAdvance(text) + 6;
        const qreal centre = grid.left() + (column + 0.5) * w;
        const qreal left = centre - width / 2, right = centre + width / 2;
        if (std::any_of(placed.begin(), placed.end(),
                        [&](const auto& span) { return right > span.first && left < span.second; }))
            return;
        placed.emplace_back(left, right);
        QFont bold = font();
        bold.setBold(column == planCell_.x());
        painter.setFont(bold);
        painter.drawText(QRectF(left, grid.bottom() + 2, width, metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop, text);
    };
    // The plan's rate is placed first so it always shows; its second visit in the loop overlaps
    // its own span and is skipped, as is any label that would overlap one placed.
    if (planCell_.x() >= 0)
        rateLabel(planCell_.x());
    for (int column = 0; column < columns; ++column)
        rateLabel(column);
    const qreal h = grid.height() / rows;
    for (int row = 0; row < rows; ++row) {
        // Rows lower than 0.9 of a line label only the even rows and the plan's.
        if (h < metrics.height() * 0.9 && row % 2 != 0 && row != planCell_.y())
            continue;
        QFont bold = font();
        bold.setBold(row == planCell_.y());
        painter.setFont(bold);
        painter.drawText(QRectF(0, grid.top() + (rows - 1 - row) * h, grid.left() - 4, h),
                         Qt::AlignRight | Qt::AlignVCenter,
                         ShortPercent(map_->rows[std::size_t(row)]));
    }
    painter.setFont(font());
    QString title = figure_ == Figure::Spending
                        ? tr("First-year withdrawal, percent of A; each cell: lowest yearly "
                             "spending at the 10th percentile, first-year money")
                        : tr("First-year withdrawal, percent of A; each cell: percent of paths "
                             "that last");
    // A plan off the map is named in the title, as it has no cell to outline.
    if (planCell_.x() < 0)
        title += tr("; the plan (%1 of A, %2 %3) lies outside the map")
                     .arg(ShortPercent(map_->planRate),
                          map_->volatilityRows ? tr("volatility") : tr("stocks"),
                          ShortPercent(map_->planRowValue));
    painter.drawText(QRectF(0, grid.bottom() + metrics.height() + 4, width(), metrics.height()),
                     Qt::AlignHCenter, metrics.elidedText(title, Qt::ElideRight, width() - 8));
    // Turned a quarter back about a point near the left edge at the grid's middle height, so the
    // title reads upwards, centred on the grid.
    painter.save();
    painter.translate(metrics.height() * 0.2, grid.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-grid.height() / 2, 0, grid.height(), metrics.height()),
                     Qt::AlignHCenter, map_->volatilityRows ? tr("Volatility (σ)") : tr("Stocks"));
    painter.restore();
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
    const std::optional<QPoint> cell = CellAt(event->position().toPoint());
    // A choice needs a current map, the left button and a release inside the grid; anything else
    // goes to QWidget.
    if (!cell || event->button() != Qt::LeftButton || !current_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The key cell moves to the clicked one, so the keys go on from there.
    keyCell_ = *cell;
    emit cellChosen(map_->rates[std::size_t(cell->x())], map_->rows[std::size_t(cell->y())]);
}

void MapView::keyPressEvent(QKeyEvent* event) {
    // Without a map or a key cell, every key passes on.
    if (!map_ || keyCell_.x() < 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int columns = static_cast<int>(map_->rates.size());
    const int rows = static_cast<int>(map_->rows.size());
    switch (event->key()) {
    case Qt::Key_Left:
        keyCell_.rx() = std::max(0, keyCell_.x() - 1);
        break;
    case Qt::Key_Right:
        keyCell_.rx() = std::min(columns - 1, keyCell_.x() + 1);
        break;
    case Qt::Key_Up:
        // Up raises the row index, as row 0 is at the bottom; each arrow stops at the map's edge.
        keyCell_.ry() = std::min(rows - 1, keyCell_.y() + 1);
        break;
    case Qt::Key_Down:
        keyCell_.ry() = std::max(0, keyCell_.y() - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Only a current map chooses; the key is taken either way and nothing is redrawn.
        if (current_)
            emit cellChosen(map_->rates[std::size_t(keyCell_.x())],
                            map_->rows[std::size_t(keyCell_.y())]);
        return;
    default:
        // Other keys, Tab among them, go on to QWidget.
        QWidget::keyPressEvent(event);
        return;
    }
    update();
}

} // namespace chart
