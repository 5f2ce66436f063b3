// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a plan file: checked first, then through the program's one safe-write routine.
#include "plan/PlanFile.h"

#include "platform/reporting/ReportFile.h"
#include "platform/reporting/SaveFile.h"

namespace plan {

void WritePlan(const QString& path, const PlanInputs& inputs) {
    if (const std::string fault = PlanFault(inputs); !fault.empty())
        throw PlanError("Cannot write file \"" + path.toStdString() + "\": " + fault);
    try {
        reporting::SaveWholeFile(path, PlanBytes(inputs));
    } catch (const reporting::ReportError& error) {
        throw PlanError(error.what());
    }
}

} // namespace plan
