// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the report file reader: any bytes must either decode or raise a
// ReportError, never crash, leak or read out of bounds; what decodes must survive being
// written and read again unchanged, and every drawing it holds must be one the writer could
// have recorded on its paper.

#include "platform/reporting/ReportFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // No copy: the reader must stay inside the fuzzer's exactly sized buffer.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const reporting::ReportDocument document = reporting::DecodeReport(bytes);
        if (!(reporting::DecodeReport(reporting::EncodeReport(document)) == document))
            std::abort();
        for (const reporting::ReportPage& page : document.Pages)
            for (const reporting::DrawingItem& drawing : page.Drawings)
                if (reporting::DrawingFault(drawing, document.PaperWidth, document.PaperHeight))
                    std::abort();
    } catch (const reporting::ReportError&) {
    }
    return 0;
}
