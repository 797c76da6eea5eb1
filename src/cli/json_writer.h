/*
 * Declares a writer whose output builds up in a single string read back through Text(). Callers
 * must pair every Begin with its End; nesting is not checked.
 */
#pragma once

#include <string>
#include <string_view>

namespace tessaly::cli {

// Just enough JSON for `info --json`: objects and arrays written in order, commas handled.
class JsonWriter {
  public:
    void BeginObject(std::string_view key = {});
    void EndObject();
    void BeginArray(std::string_view key = {});
    void EndArray();
    void Field(std::string_view key, std::string_view text);
    // Without this overload a string literal would convert to bool, a standard conversion, ahead
    // of string_view.
    void Field(std::string_view key, const char* text) { Field(key, std::string_view(text)); }
    void Field(std::string_view key, double number);
    void Field(std::string_view key, long long number);
    // Without this overload an int argument would be ambiguous between the double and long long
    // versions.
    void Field(std::string_view key, int number) { Field(key, static_cast<long long>(number)); }
    void Field(std::string_view key, bool flag);
    void Value(double number);

    const std::string& Text() const { return text_; }

  private:
    void Key(std::string_view key);
    void Quote(std::string_view text);
    std::string text_;
    // Starts false so the first entry gets no leading comma.
    bool needComma_ = false;
};

}  // namespace tessaly::cli
