/*
 * Builds JSON text by appending to one string. needComma_ records whether something has already
 * been written at the current level: Key puts a comma before a new entry when it is set, opening
 * an object or array clears it, and closing one sets it again so the next sibling gets its comma.
 */
#include "cli/json_writer.h"

#include <cmath>
#include <cstdio>

#include "base/text_format.h"

namespace tessaly::cli {

void JsonWriter::Key(std::string_view key) {
    if (needComma_) text_ += ',';
    // An empty key writes no name, which is how array elements are written.
    if (!key.empty()) {
        Quote(key);
        text_ += ':';
    }
    needComma_ = true;
}

void JsonWriter::Quote(std::string_view text) {
    text_ += '"';
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Quotes and backslashes get a backslash; bytes from 0x80 up are copied unchanged.
        if (c == '"' || c == '\\') {
            text_ += '\\';
            text_ += c;
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            text_ += escaped;
        } else {
            text_ += c;
        }
    }
    text_ += '"';
}

void JsonWriter::BeginObject(std::string_view key) {
    Key(key);
    text_ += '{';
    needComma_ = false;
}

void JsonWriter::EndObject() {
    text_ += '}';
    needComma_ = true;
}

void JsonWriter::BeginArray(std::string_view key) {
    Key(key);
    text_ += '[';
    needComma_ = false;
}

void JsonWriter::EndArray() {
    text_ += ']';
    needComma_ = true;
}

void JsonWriter::Field(std::string_view key, std::string_view text) {
    Key(key);
    Quote(text);
}

void JsonWriter::Field(std::string_view key, double number) {
    Key(key);
    // JSON has no NaN or infinity, so non-finite numbers are written as null.
    text_ += std::isfinite(number) ? FormatNumber(number) : "null";
}

void JsonWriter::Field(std::string_view key, long long number) {
    Key(key);
    text_ += std::to_string(number);
}

void JsonWriter::Field(std::string_view key, bool flag) {
    Key(key);
    text_ += flag ? "true" : "false";
}

void JsonWriter::Value(double number) {
    Field({}, number);
}

}  // namespace tessaly::cli
