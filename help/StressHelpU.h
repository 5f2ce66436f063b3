#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// About the Stress Test: what its figures and its inputs mean, the lognormal model, returns
// files and their format, and the money its amounts are in. A read-only window of its own,
// made the first time it is opened.

#include <QString>
#include <QWidget>

class QTextBrowser;

class TfrmStressHelp : public QWidget {
    Q_OBJECT
public:
    explicit TfrmStressHelp(QWidget* owner);

    QTextBrowser* memHelp;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The window, made on first use beside `owner`, shown and brought forward.
TfrmStressHelp* ShowStressHelp(QWidget* owner);

// The window's text, as HTML.
QString StressHelpHtml();
