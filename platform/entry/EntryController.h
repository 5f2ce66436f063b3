#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The entry controller that numeric fields are attached to: the entry options they share and
// how a field's error is reported. A field without a controller behaves as with a default one.

#include <QObject>
#include <QString>

#include <functional>

namespace entry {

class NumericField;

class EntryController : public QObject {
    Q_OBJECT
public:
    explicit EntryController(QObject* parent = nullptr);

    // A field's whole content is selected when the field takes the focus (on by default).
    void setAutoSelect(bool on) { autoSelect_ = on; }
    bool autoSelect() const { return autoSelect_; }

    // A keystroke that a field's mask rejects sounds the alert (on by default).
    void setBeepOnError(bool on) { beepOnError_ = on; }
    bool beepOnError() const { return beepOnError_; }

    // Called by a field for a keystroke its mask rejected.
    void RejectedKey(NumericField* field);

    // Called by a field for an error, such as a value out of its range, while the field shows
    // its error colours. Runs OnError when set; otherwise shows the default error box: error
    // icon, the error's text, one OK button.
    void ReportError(NumericField* field, const QString& message);
    std::function<void(NumericField* field, const QString& message)> OnError;

private:
    bool autoSelect_ = true;
    bool beepOnError_ = true;
};

} // namespace entry
