#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What a plan file's text says that Qt's JSON reader does not keep, from a pass of our own
// over the bytes:
// - a key that one object names twice: Qt's reader keeps the last value, while a person
//   reading the file sees the first ("fee": 0.25, ..., "fee": 5 would run with 5 %);
// - each number as the file writes it: the reader keeps the nearest double, which a message
//   would show as another number (9007199254740993 reads as 9007199254740992).
//
// Plain C++ with no Qt. The pass expects text that Qt's reader has taken as JSON; on anything
// else it stops where it is, without reading past the end.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace plan {

struct PlanText {
    // The first key that an object names a second time, and where: the path of the object
    // (empty for the plan itself, "income/2" for the third income item).
    struct Duplicate {
        std::string key;
        std::string object;
    };
    std::optional<Duplicate> duplicate;
    // Each number's text, by its path: "fee", "income/0/amount".
    std::map<std::string, std::string, std::less<>> numbers;

    // The text of the number at `path`, empty when there is none.
    std::string_view Number(std::string_view path) const;
};

PlanText ScanPlanText(std::string_view json);

} // namespace plan
