#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A print job handed to the CUPS spooler as a PDF document, so that the spooler's answer is
// heard: a queue that refuses the job, or that is stopped, is an error with the spooler's
// own reason, never a silent success.

#include <QByteArray>
#include <QSizeF>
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

// The paper by the name the spooler knows: a standard size by its name ("Letter", "A4"), any
// other by its measure ("Custom.8.0000x10.0000in"). `inches` is portrait.
QString CupsMediaName(const QSizeF& inches);

// Sends `pdf` to the queue as one job, portrait. Throws ReportError when the queue is
// stopped ("The printer "NAME" is stopped: REASON"), or refuses or fails the job ("The
// printer "NAME" did not accept the print job: REASON"); the reason is the spooler's.
void SubmitCupsJob(const CupsJob& job, const QByteArray& pdf);

} // namespace reporting
