#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A print job handed to the CUPS spooler as a PDF document, so that the spooler's answer is
// heard: a queue that refuses the job, or that is stopped, is an error with the spooler's
// own reason, never a silent success.

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace reporting {

struct CupsJob {
    QString Printer; // the queue
    QString Title;   // the job's name
    int Copies = 1;
    QString Media; // "Letter", "A4", or "Custom.WxHin"
    // Further options chosen in the printer set-up (sides, colour mode, the queue's own).
    std::vector<std::pair<QByteArray, QByteArray>> Options;
};

// Sends `pdf` to the queue as one job, portrait. Throws ReportError when the queue is
// stopped ("The printer "NAME" is stopped: REASON"), or refuses or fails the job ("The
// printer "NAME" did not accept the print job: REASON"); the reason is the spooler's.
void SubmitCupsJob(const CupsJob& job, const QByteArray& pdf);

} // namespace reporting
