// SPDX-License-Identifier: GPL-3.0-or-later
// Calculate on the 1000-year cap case, as a person does it: the cap message dismissed, then
// the time until the preview's page is on the screen. Repeats the command and prints the
// median and the process's peak memory with that report in the preview.

#include "app/MainU.h"
#include "app/Startup.h"
#include "input/InputU.h"
#include "platform/entry/NumericField.h"
#include "platform/forms/Application.h"
#include "preview/PrintPreviewU.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Notes every paint inside the preview's page view (the page image is a child of it).
class PaintWatch : public QObject {
public:
    std::function<void()> onPaint;
    // Only paints of widgets below the scroll area's viewport count, not the viewport itself, so
    // the first paint of the page image ends a timing. The event is always passed on.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && onPaint) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget != frmPrintPreview->ScrollBox->viewport() &&
                frmPrintPreview->ScrollBox->viewport()->isAncestorOf(widget))
                onPaint();
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication qtApp(argc, argv);
    InitializeApplication();
    CreateForms();
    // The first argument gives the number of runs, at least 1. A non-number reads as 0 and so
    // gives 1 run; with no argument there are 7.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

    std::vector<double> millis;
    QElapsedTimer clock;
    bool timing = false;
    PaintWatch watch;
    // Only the first page paint after the message box is dismissed is recorded. Clearing `timing`
    // at once keeps later paints of the same showing out. The preview closes on the next
    // event-loop pass, not inside the paint.
    watch.onPaint = [&] {
        if (!timing)
            return;
        timing = false;
        millis.push_back(clock.nsecsElapsed() / 1e6);
        QTimer::singleShot(0, [] { frmPrintPreview->close(); });
    };
    qtApp.installEventFilter(&watch);

    QTimer poll;
    poll.setInterval(1);
    // 0 means before the first Calculate and 1 means ready for another. 2 holds for 5 ms after a
    // click, so the input dialog, still modal until it reacts, is not clicked twice.
    int state = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == frmInput && state == 0) {
            state = 1;
            const double values[] = {1000, 0, 6, 3};
            for (int k = 1; k <= 4; ++k)
                frmInput->Field(k)->setValue(values[k - 1]);
            QTimer::singleShot(0, [] { frmInput->bbtnCalculate->click(); });
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            clock.start();
            timing = true;
            box->button(QMessageBox::Ok)->click();
        } else if (modal == frmInput && state == 1 && !timing) {
            if (static_cast<int>(millis.size()) < runs) {
                QTimer::singleShot(0, [] { frmInput->bbtnCalculate->click(); });
                state = 2;
                QTimer::singleShot(5, [&] { state = 1; });
            } else {
                poll.stop();
                frmInput->reject();
                frmMain->close();
            }
        }
    });
    QTimer::singleShot(0, [&] {
        poll.start();
        frmMain->btnAWRI->click();
    });
    const int exitCode = forms::Application::Run();

    std::vector<double> sorted = millis;
    std::sort(sorted.begin(), sorted.end());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // The median is the upper middle for an even count: for 4 runs it is sorted[2].
    if (!sorted.empty())
        std::printf("calculate to preview shown (1000-year report): median %.1f ms, min %.1f ms, "
                    "max %.1f ms over %zu runs\n",
                    sorted[sorted.size() / 2], sorted.front(), sorted.back(), sorted.size());
    // ru_maxrss is read as kilobytes, so dividing by 1024 gives megabytes.
    std::printf("peak memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    forms::Application::DestroyForms();
    return exitCode;
}
