// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/common/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace testing_support {

namespace {
// An expected fragment, with the number of Qt messages that have matched it so far.
struct Expectation {
    QString fragment;
    int count = 0;
};
// This one function-local list is shared by ExpectedQtMessage, called from the test main's message
// handler, and by every live ExpectQtWarning, in the order those objects were built.
std::vector<Expectation>& expectations() {
    static std::vector<Expectation> list;
    return list;
}

// A dialog is rejected so that its own exec() returns. Any other widget is simply closed.
void closeByForce(QWidget* w) {
    if (auto* dialog = qobject_cast<QDialog*>(w))
        dialog->reject();
    else
        w->close();
}
} // namespace

// Only the first entry whose fragment the message contains is counted. A message that matches two
// live expectations therefore raises only the older one's count.
bool ExpectedQtMessage(const QString& message) {
    for (auto& e : expectations()) {
        if (message.contains(e.fragment)) {
            ++e.count;
            return true;
        }
    }
    return false;
}

ExpectQtWarning::ExpectQtWarning(const QString& fragment) : fragment_(fragment) {
    expectations().push_back({fragment, 0});
}

// This erases the first entry with an equal fragment. If two live objects share a fragment, the
// older entry goes whichever object dies first, and count() always reads the first match.
ExpectQtWarning::~ExpectQtWarning() {
    auto& list = expectations();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->fragment == fragment_) {
            list.erase(it);
            break;
        }
    }
}

// The result is 0 when no entry with this fragment is left.
int ExpectQtWarning::count() const {
    for (const auto& e : expectations())
        if (e.fragment == fragment_)
            return e.count;
    return 0;
}

// A 5 ms timer polls from inside the nested event loop that trigger blocks in. It waits for a new
// modal window, runs the next act on it, and then waits for that window to close. The deadline
// restarts after each act and after each close. A window still open at the deadline is closed by
// force and polled again until it is gone.
int RunWithModals(const std::function<void()>& trigger,
                  const std::vector<std::function<void(QWidget*)>>& acts, int timeoutMs) {
    QPointer<QWidget> before = QApplication::activeModalWidget();
    QPointer<QWidget> target;
    std::size_t next = 0; // the act that waits for its window
    bool acting = false;
    bool waitingForClose = false;
    bool forced = false;
    bool timedOut = false;
    QDeadlineTimer deadline(timeoutMs);

    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // An act may spin an event loop of its own, in which this timer fires again; returning
        // here keeps the same window from being acted on twice.
        if (acting)
            return;
        if (waitingForClose) {
            if (target && target->isVisible()) {
                if (deadline.hasExpired()) {
                    forced = true;
                    closeByForce(target);
                }
                return;
            }
            waitingForClose = false;
            deadline = QDeadlineTimer(timeoutMs);
            if (next == acts.size())
                poll.stop();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        // A modal window already active before the call does not count as a new one.
        if (modal && modal != before && modal->isVisible()) {
            target = modal;
            acting = true;
            // next is advanced before the act runs, so a re-entrant poll already waits for the
            // following window.
            acts[next++](modal);
            acting = false;
            waitingForClose = true;
            deadline = QDeadlineTimer(timeoutMs);
        } else if (deadline.hasExpired()) {
            timedOut = true;
            poll.stop();
        }
    });
    poll.start();
    // When trigger returns without ever opening a window, the timer is stopped and the check below
    // reports that fewer windows appeared than there are acts.
    trigger();
    poll.stop();

    EXPECT_EQ(next, acts.size()) << "only " << next << " of " << acts.size()
                                 << " modal windows appeared" << (timedOut ? " in time" : "");
    EXPECT_FALSE(forced) << "a modal window did not close and was closed by force";
    // The count includes acts that failed or whose window had to be forced shut.
    return static_cast<int>(next);
}

bool RunWithModal(const std::function<void()>& trigger, const std::function<void(QWidget*)>& act,
                  int timeoutMs) {
    return RunWithModals(trigger, {act}, timeoutMs) == 1;
}

std::optional<MessageBoxSeen> CaptureMessageBox(const std::function<void()>& trigger,
                                                int timeoutMs) {
    std::optional<MessageBoxSeen> seen;
    RunWithModal(
        trigger,
        [&](QWidget* w) {
            // When the window is not a message box, seen stays empty and the caller receives
            // std::nullopt.
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box) {
                ADD_FAILURE() << "expected a message box, got " << w->metaObject()->className();
                closeByForce(w);
                return;
            }
            seen = MessageBoxSeen{box->windowTitle(), box->text(), box->icon(),
                                  box->standardButtons()};
            // A box without an OK button is still recorded before it is closed.
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                closeByForce(box);
        },
        timeoutMs);
    return seen;
}

// The counter lives as long as the process, so successive objects get folders work1, work2 and so
// on under the current directory.
ScopedWorkDir::ScopedWorkDir() : previous_(QDir::currentPath()) {
    static int counter = 0;
    QDir base(QDir::currentPath());
    const QString name = QStringLiteral("work%1").arg(++counter);
    base.mkpath(name);
    path_ = base.absoluteFilePath(name);
    // The folder is removed and made again, so it starts empty even if a folder with this name was
    // left behind.
    QDir(path_).removeRecursively();
    base.mkpath(name);
    QDir::setCurrent(path_);
}

// The earlier directory is made current again before this folder is deleted, so the process is
// never left in a folder that no longer exists.
ScopedWorkDir::~ScopedWorkDir() {
    QDir::setCurrent(previous_);
    QDir(path_).removeRecursively();
}

QString ScopedWorkDir::file(const QString& name) const {
    return QDir(path_).filePath(name);
}

void WriteJunkFile(const QString& fileName) {
    QFile junk(fileName);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly)) << fileName.toStdString();
    // The text is 33 bytes long, so a short write fails the test.
    ASSERT_EQ(junk.write("This is not a report file at all."), 33);
}

QByteArray CommittedHistoryCsv() {
    // The source directory macro is joined to the path as adjacent string literals at compile
    // time. EXPECT rather than ASSERT is used because the function returns a value; if the open
    // fails, readAll gives an empty array.
    QFile file(QStringLiteral(QUIMBLY_SOURCE_DIR "/data/us-history.csv"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

QByteArray ReturnsRowsBetween(const QByteArray& text, int from, int to) {
    QByteArray rows;
    for (const QByteArray& line : text.split('\n')) {
        bool isYear = false;
        // The year is the text before the first comma. A line with no comma is read whole, because
        // left(-1) returns the full line. Non-numeric lines, such as the header and comments, are
        // kept; empty lines are dropped. For example, "1929,…" is kept only when from ≤ 1929 ≤ to.
        const int year = line.left(line.indexOf(',')).toInt(&isYear);
        if (!line.isEmpty() && (!isYear || (year >= from && year <= to)))
            rows += line + '\n';
    }
    return rows;
}

} // namespace testing_support
