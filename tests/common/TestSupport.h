#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers shared by the GUI tests.

#include <QByteArray>
#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace testing_support {

// How long a test waits for what must come (a window, a run's figures, a file): generous, so
// that a machine busy with other work (a sanitizer build beside the tests) makes a test slower
// but never fails it. Every wait polls its condition and ends as soon as it holds.
inline constexpr int PatientMs = 120000;

// Runs `trigger`, which is expected to open a modal window (and to block in its nested event
// loop). As soon as a new modal window is active, `act` runs on it from inside that loop.
// Fails the test, and closes the window by force, when no window appears or when it is
// still open after `act` and the time-out; a test never hangs. Returns whether a window
// appeared.
bool RunWithModal(const std::function<void()>& trigger, const std::function<void(QWidget*)>& act,
                  int timeoutMs = PatientMs);

// The same for a trigger that opens several modal windows one after the other (a message box,
// then the preview): `acts[k]` runs on the k-th window once it is active, and that window
// must close before the next one counts. Returns how many windows appeared.
int RunWithModals(const std::function<void()>& trigger,
                  const std::vector<std::function<void(QWidget*)>>& acts,
                  int timeoutMs = PatientMs);

// What a message box showed.
struct MessageBoxSeen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Runs `trigger`, expects a message box, records it and presses its OK button.
std::optional<MessageBoxSeen> CaptureMessageBox(const std::function<void()>& trigger,
                                                int timeoutMs = PatientMs);

// While one of these lives, Qt warnings containing `fragment` are expected and do not fail
// the test.
class ExpectQtWarning {
public:
    explicit ExpectQtWarning(const QString& fragment);
    ~ExpectQtWarning();
    int count() const;

private:
    QString fragment_;
};

// A fresh empty folder for the running test, which becomes the current directory while the
// object lives.
class ScopedWorkDir {
public:
    ScopedWorkDir();
    ~ScopedWorkDir();
    QString path() const { return path_; }
    QString file(const QString& name) const;

private:
    QString previous_;
    QString path_;
};

// Writes a file that is no report file at all ("This is not a report file at all.").
void WriteJunkFile(const QString& fileName);

// The committed table of the built-in history, data/us-history.csv, as bytes.
QByteArray CommittedHistoryCsv();

// The lines of a returns file's text whose year lies from `from` to `to`, with its comments
// and header: a file of just those rows, cut from the text alone.
QByteArray ReturnsRowsBetween(const QByteArray& text, int from, int to);

} // namespace testing_support
