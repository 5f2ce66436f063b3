#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A fixture with a print preview window of the test's own, in the global through which the
// program reaches it, and taken out of it again after each test.

#include "platform/reporting/FilePreview.h"
#include "platform/reporting/FilePrinter.h"
#include "preview/PrintPreviewU.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace preview_test {

class PreviewWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TfrmPrintPreview>();
        frmPrintPreview = form.get();
    }
    void TearDown() override {
        frmPrintPreview = nullptr;
        form.reset();
    }

    // The report file the window previews and prints.
    void PointAt(const QString& file) {
        form->FilePreview->FileName = file;
        form->FilePrinter->FileName = file;
    }

    std::unique_ptr<TfrmPrintPreview> form;
};

} // namespace preview_test
