// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/MapView.h"

#include "chart/ChartColours.h"
#include "fields/StressFigures.h"
#include "platform/regional/NumberFormats.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace chart {

namespace {

QString Percent(double value) {
    return QString::fromStdString(regional::FormatPercent(value));
}

// The nearest index of a rising list to a value.
int Nearest(const std::vector<double>& values, double value) {
    int best = 0;
    for (int k = 1; k < static_cast<int>(values.size()); ++k)
        if (std::abs(values[std::size_t(k)] - value) < std::abs(values[std::size_t(best)] - value))
            best = k;
    return best;
}

} // namespace

MapView::MapView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mapSuccess"));
    setAccessibleName(tr("Map of the share of paths that last"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
}

QSize MapView::sizeHint() const {
    return {640, 360};
}

QSize MapView::minimumSizeHint() const {
    return {240, 180};
}

QColor MapView::ShareColour(double share) {
    // Red at none, amber at half, green at all: the hue runs from 0 to 120 degrees.
    const double s = std::clamp(share, 0.0, 1.0);
    return QColor::fromHsvF(static_cast<float>(s / 3), 0.75f, 0.9f);
}

void MapView::ShowMap(const stress::SuccessMap& map, double planRate, double planRow) {
    map_ = map;
    planCell_ = QPoint(Nearest(map.rates, planRate), Nearest(map.rows, planRow));
    keyCell_ = planCell_;
    update();
}

void MapView::Clear() {
    map_.reset();
    planCell_ = keyCell_ = QPoint(-1, -1);
    update();
}

void MapView::SetCurrent(bool current) {
    current_ = current;
    update();
}

QRectF MapView::Grid() const {
    const QFontMetricsF metrics(font());
    // Room for the row labels at the left, the rate labels and the titles below.
    const qreal left =
        metrics.horizontalAdvance(Percent(100) + QLatin1Char(' ')) + metrics.height() * 1.5;
    const qreal bottom = metrics.height() * 3;
    return QRectF(left, 4, std::max(10.0, width() - left - 8),
                  std::max(10.0, height() - bottom - 8));
}

std::optional<QPoint> MapView::CellAt(const QPoint& point) const {
    if (!map_)
        return std::nullopt;
    const QRectF grid = Grid();
    if (!grid.contains(point))
        return std::nullopt;
    const int columns = static_cast<int>(map_->rates.size());
    const int rows = static_cast<int>(map_->rows.size());
    const int column =
        std::min(columns - 1, int((point.x() - grid.left()) / grid.width() * columns));
    // The first row at the bottom, as an axis rises.
    const int fromTop = std::min(rows - 1, int((point.y() - grid.top()) / grid.height() * rows));
    return QPoint(column, rows - 1 - fromTop);
}

QPoint MapView::CentreOf(int column, int row) const {
    if (!map_)
        return {};
    const QRectF grid = Grid();
    const double w = grid.width() / double(map_->rates.size());
    const double h = grid.height() / double(map_->rows.size());
    const int fromTop = static_cast<int>(map_->rows.size()) - 1 - row;
    return QPointF(grid.left() + (column + 0.5) * w, grid.top() + (fromTop + 0.5) * h).toPoint();
}

void MapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (!map_)
        return;
    const QRectF grid = Grid();
    const int columns = static_cast<int>(map_->rates.size());
    const int rows = static_cast<int>(map_->rows.size());
    const double w = grid.width() / columns;
    const double h = grid.height() / rows;
    QFont small = font();
    small.setPointSizeF(std::max(6.0, font().pointSizeF() * std::min(1.0, w / 44)));
    painter.setFont(small);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const double share = map_->success[std::size_t(row)][std::size_t(column)];
            const QRectF cell(grid.left() + column * w, grid.top() + (rows - 1 - row) * h, w, h);
            QColor colour = ShareColour(share);
            if (!current_)
                colour = Faded(colour);
            painter.fillRect(cell, colour);
            painter.setPen(current_ ? Qt::black : Qt::gray);
            painter.drawText(cell, Qt::AlignCenter,
                             QString::fromStdString(fields::MapCellText(share)));
        }
    // The plan's cell, and the one chosen by the keys.
    const auto outline = [&](QPoint cell, const QPen& pen) {
        if (cell.x() < 0)
            return;
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(
            QRectF(grid.left() + cell.x() * w, grid.top() + (rows - 1 - cell.y()) * h, w, h)
                .adjusted(1.5, 1.5, -1.5, -1.5));
    };
    outline(planCell_, QPen(Qt::black, 3));
    if (hasFocus() && keyCell_ != planCell_)
        outline(keyCell_, QPen(palette().highlight().color(), 2, Qt::DashLine));

    painter.setFont(font());
    painter.setPen(palette().windowText().color());
    const QFontMetricsF metrics(font());
    for (int column = 0; column < columns; column += 2)
        painter.drawText(
            QRectF(grid.left() + (column - 1) * w, grid.bottom() + 2, 3 * w, metrics.height()),
            Qt::AlignHCenter | Qt::AlignTop, Percent(map_->rates[std::size_t(column)]));
    for (int row = 0; row < rows; ++row)
        painter.drawText(QRectF(0, grid.top() + (rows - 1 - row) * h, grid.left() - 4, h),
                         Qt::AlignRight | Qt::AlignVCenter, Percent(map_->rows[std::size_t(row)]));
    painter.drawText(
        QRectF(grid.left(), grid.bottom() + metrics.height() + 4, grid.width(), metrics.height()),
        Qt::AlignHCenter,
        tr("First-year withdrawal, percent of A; each cell: percent of paths that last"));
    painter.save();
    painter.translate(metrics.height() * 0.2, grid.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-grid.height() / 2, 0, grid.height(), metrics.height()),
                     Qt::AlignHCenter, map_->volatilityRows ? tr("Volatility (σ)") : tr("Stocks"));
    painter.restore();
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
    const std::optional<QPoint> cell = CellAt(event->position().toPoint());
    if (!cell || event->button() != Qt::LeftButton || !current_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    keyCell_ = *cell;
    emit cellChosen(map_->rates[std::size_t(cell->x())], map_->rows[std::size_t(cell->y())]);
}

void MapView::keyPressEvent(QKeyEvent* event) {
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
        keyCell_.ry() = std::min(rows - 1, keyCell_.y() + 1);
        break;
    case Qt::Key_Down:
        keyCell_.ry() = std::max(0, keyCell_.y() - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (current_)
            emit cellChosen(map_->rates[std::size_t(keyCell_.x())],
                            map_->rows[std::size_t(keyCell_.y())]);
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    update();
}

} // namespace chart
