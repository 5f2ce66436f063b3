// SPDX-License-Identifier: GPL-3.0-or-later
#include "plan/PlanText.h"

#include <set>
#include <vector>

namespace plan {

namespace {

// These are the four whitespace characters JSON allows between tokens.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Encodes a code point as UTF-8 in one to four bytes. For example, 0xE9 becomes 0xC3 (0xC0 | 0xE9
// >> 6) followed by 0xA9 (0x80 | 0x29). A lone surrogate from String takes the three-byte branch
// like any code below 0x10000.
void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// One pass over the text, keeping a frame for every object and array it is inside.
class Scanner {
public:
    // Only a view is held, so the text must outlive the scanner.
    explicit Scanner(std::string_view json) : json_(json) {}

    // Scan moves the result out, so each scanner is scanned once.
    PlanText Scan();

private:
    // One frame is pushed for each '{' or '[' and popped at its closing bracket.
    struct Frame {
        bool object = false;
        std::string path;           // the container's own path
        std::set<std::string> keys; // an object's keys so far
        std::string key;            // the key whose value comes next
        // This is advanced by each comma in an array, so it is the position of the element being
        // read.
        std::size_t index = 0;      // an array's value that comes next
    };

    // The path of the value that comes next.
    std::string ValuePath() const;
    // Reads a string from the opening quote at at_; nothing when it does not end.
    std::optional<std::string> String();
    std::optional<unsigned> Hex4();
    void Key(std::string key);

    std::string_view json_;
    std::size_t at_ = 0;
    std::vector<Frame> frames_;
    // This is set after '{' and after a comma inside an object, so the next string is taken as a
    // key rather than a value.
    bool expectKey_ = false;
    PlanText text_;
};

// At the top level the path is empty. Inside an object the name is the current key; inside an
// array it is the index; names are joined with '/'. For example, "amount" in the second income
// item gives frame paths "", "income" and "income/1", and so "income/1/amount".
std::string Scanner::ValuePath() const {
    if (frames_.empty())
        return {};
    const Frame& frame = frames_.back();
    const std::string name = frame.object ? frame.key : std::to_string(frame.index);
    return frame.path.empty() ? name : frame.path + "/" + name;
}

// With fewer than four characters left, this returns nothing without moving. A bad digit also
// returns nothing, but after the characters read so far have been consumed.
std::optional<unsigned> Scanner::Hex4() {
    if (json_.size() - at_ < 4)
        return std::nullopt;
    unsigned value = 0;
    for (int k = 0; k < 4; ++k) {
        const char c = json_[at_++];
        value <<= 4;
        if (c >= '0' && c <= '9')
            value |= static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value |= static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            value |= static_cast<unsigned>(c - 'A' + 10);
        else
            return std::nullopt;
    }
    return value;
}

// Starts on the opening quote and leaves at_ just past the closing one.
std::optional<std::string> Scanner::String() {
    std::string out;
    ++at_; // the opening quote
    while (at_ < json_.size()) {
        const char c = json_[at_++];
        if (c == '"')
            return out;
        // Unescaped bytes, including multi-byte UTF-8, are copied as they stand.
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash that is the last character leaves the string unended.
        if (at_ >= json_.size())
            return std::nullopt;
        switch (const char e = json_[at_++]) {
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            std::optional<unsigned> code = Hex4();
            if (!code)
                return std::nullopt;
            // A pair of surrogates is one character; a lone one is kept as it is, so that
            // two keys compare as the reader compares them.
            if (*code >= 0xD800 && *code < 0xDC00 && json_.substr(at_, 2) == "\\u") {
                const std::size_t before = at_;
                at_ += 2;
                const std::optional<unsigned> low = Hex4();
                if (low && *low >= 0xDC00 && *low < 0xE000)
                    code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
                else
                    at_ = before;
            }
            AppendUtf8(out, *code);
            break;
        }
        // Any other escaped character is kept as itself.
        default: // '"', '\\', '/'
            out += e;
        }
    }
    // The text ended inside the string, so Scan stops.
    return std::nullopt;
}

void Scanner::Key(std::string key) {
    Frame& frame = frames_.back();
    // Only the first repeat in the whole text is recorded. The frame's current key still moves to
    // the repeated name, so its value gets the usual path.
    if (!frame.keys.insert(key).second && !text_.duplicate)
        text_.duplicate = PlanText::Duplicate{key, frame.path};
    frame.key = std::move(key);
    expectKey_ = false;
}

PlanText Scanner::Scan() {
    while (at_ < json_.size()) {
        const char c = json_[at_];
        // Colons carry no information here; whether a string is a key comes from expectKey_.
        if (IsSpace(c) || c == ':') {
            ++at_;
        } else if (c == '{' || c == '[') {
            Frame frame;
            frame.object = c == '{';
            // The path is computed before the push, so a container's path is the one it has in its
            // parent.
            frame.path = ValuePath();
            frames_.push_back(std::move(frame));
            expectKey_ = c == '{';
            ++at_;
        } else if (c == '}' || c == ']') {
            // A closing bracket with nothing open stops the scan instead of popping an empty
            // stack.
            if (frames_.empty())
                break;
            frames_.pop_back();
            expectKey_ = false;
            ++at_;
        } else if (c == ',') {
            if (frames_.empty())
                break;
            if (frames_.back().object)
                expectKey_ = true;
            else
                ++frames_.back().index;
            ++at_;
        } else if (c == '"') {
            std::optional<std::string> string = String();
            if (!string)
                break;
            // Strings that are values, or that stand in arrays, are read only to be skipped.
            if (expectKey_ && !frames_.empty() && frames_.back().object)
                Key(std::move(*string));
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            const std::size_t first = at_;
            // The number's characters are taken loosely and kept exactly as written, not
            // converted.
            while (at_ < json_.size() &&
                   std::string_view("0123456789+-.eE").find(json_[at_]) != std::string_view::npos)
                ++at_;
            // The members of the plan and of its income items; no plan holds other numbers.
            if (!frames_.empty() && frames_.back().object && frames_.size() <= 3)
                text_.numbers.insert_or_assign(ValuePath(),
                                               std::string(json_.substr(first, at_ - first)));
        } else if (c >= 'a' && c <= 'z') {
            // Bare words are skipped.
            while (at_ < json_.size() && json_[at_] >= 'a' && json_[at_] <= 'z')
                ++at_; // true, false, null
        } else {
            // Any other character ends the scan with what has been gathered so far.
            break;
        }
    }
    return std::move(text_);
}

} // namespace

// The std::less<> comparator lets a string_view be looked up without building a string. The view
// returned points into the map and lives as long as this PlanText.
std::string_view PlanText::Number(std::string_view path) const {
    const auto found = numbers.find(path);
    return found == numbers.end() ? std::string_view() : std::string_view(found->second);
}

PlanText ScanPlanText(std::string_view json) {
    return Scanner(json).Scan();
}

} // namespace plan
