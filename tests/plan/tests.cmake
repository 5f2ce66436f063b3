# SPDX-License-Identifier: GPL-3.0-or-later
# The plan reader's fuzz run, beside the report and returns readers': the reader and the text it
# writes, with the fields' checks they use.
quimbly_fuzz_target(plan_fuzz QT_CORE ${CMAKE_CURRENT_LIST_DIR}/fuzz/PlanFileFuzz.cpp
                              ${PROJECT_SOURCE_DIR}/plan/PlanRead.cpp
                              ${PROJECT_SOURCE_DIR}/plan/PlanBytes.cpp
                              ${PROJECT_SOURCE_DIR}/plan/PlanFields.cpp
                              ${PROJECT_SOURCE_DIR}/plan/PlanText.cpp
                              ${PROJECT_SOURCE_DIR}/plan/Utf8Text.cpp
                              ${PROJECT_SOURCE_DIR}/stress/QuotedText.cpp
                              ${PROJECT_SOURCE_DIR}/platform/files/BoundedFile.cpp
                              ${PROJECT_SOURCE_DIR}/fields/FieldRange.cpp
                              ${PROJECT_SOURCE_DIR}/fields/FieldValue.cpp
                              ${PROJECT_SOURCE_DIR}/platform/entry/PictureMask.cpp
                              ${PROJECT_SOURCE_DIR}/platform/regional/NumberFormats.cpp
                              ${PROJECT_SOURCE_DIR}/platform/regional/RegionalSettings.cpp)
