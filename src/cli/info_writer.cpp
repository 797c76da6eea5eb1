/*
 * Provides the two InfoWriter implementations. The text writer prints each call at once, indenting
 * two spaces per depth level and leaving a blank line between files. The JSON writer builds the
 * whole document in a JsonWriter, as one array holding an object per file, and writes it to the
 * stream only in Finish. Both hold a reference to the output stream.
 */
#include "cli/info_writer.h"

#include "base/text_format.h"
#include "cli/json_writer.h"

namespace tessaly::cli {
namespace {

class TextInfoWriter : public InfoWriter {
  public:
    explicit TextInfoWriter(std::ostream& out) : out_(out) {}

    void BeginFile(std::string_view path, std::string_view kind) override {
        // files_ counts begun files and errors alike, so a blank line precedes every entry but the
        // first.
        if (files_++ > 0) out_ << '\n';
        out_ << path << ": " << kind << '\n';
        // Each file restarts at depth 1, so its fields are indented by two spaces.
        depth_ = 1;
    }
    void EndFile() override {}
    // The path is not printed in text form; only the message follows.
    void FileError(std::string_view, std::string_view message) override {
        if (files_++ > 0) out_ << '\n';
        out_ << "cannot be read: " << message << '\n';
    }
    void Text(std::string_view key, std::string_view value) override {
        Indent() << key << ": " << value << '\n';
    }
    void Number(std::string_view key, double value) override {
        Indent() << key << ": " << FormatNumber(value) << '\n';
    }
    void Integer(std::string_view key, long long value) override {
        Indent() << key << ": " << value << '\n';
    }
    void Numbers(std::string_view key, const std::vector<double>& values) override {
        Indent() << key << ':';
        for (double v : values) out_ << ' ' << FormatNumber(v);
        out_ << '\n';
    }
    void BeginList(std::string_view key) override { Indent() << key << ":\n"; }
    // The label goes one level below the list key and its fields two levels below; EndItem undoes
    // both steps. For a list at depth 1: key at 2 spaces, label at 4, fields at 6.
    void BeginItem(std::string_view label) override {
        ++depth_;
        Indent() << label << '\n';
        ++depth_;
    }
    void EndItem() override { depth_ -= 2; }
    void EndList() override {}
    void Finish() override {}

  private:
    std::ostream& Indent() { return out_ << std::string(2 * depth_, ' '); }
    std::ostream& out_;
    int depth_ = 1;
    int files_ = 0;
};

class JsonInfoWriter : public InfoWriter {
  public:
    // The outer array is opened here and closed only in Finish.
    explicit JsonInfoWriter(std::ostream& out) : out_(out) { json_.BeginArray(); }

    void BeginFile(std::string_view path, std::string_view kind) override {
        json_.BeginObject();
        json_.Field("file", path);
        json_.Field("kind", kind);
    }
    void EndFile() override { json_.EndObject(); }
    void FileError(std::string_view path, std::string_view message) override {
        json_.BeginObject();
        json_.Field("file", path);
        json_.Field("error", message);
        json_.EndObject();
    }
    void Text(std::string_view key, std::string_view value) override { json_.Field(key, value); }
    void Number(std::string_view key, double value) override { json_.Field(key, value); }
    void Integer(std::string_view key, long long value) override { json_.Field(key, value); }
    void Numbers(std::string_view key, const std::vector<double>& values) override {
        json_.BeginArray(key);
        for (double v : values) json_.Value(v);
        json_.EndArray();
    }
    void BeginList(std::string_view key) override { json_.BeginArray(key); }
    // Items carry no label in JSON; their fields follow directly.
    void BeginItem(std::string_view) override { json_.BeginObject(); }
    void EndItem() override { json_.EndObject(); }
    void EndList() override { json_.EndArray(); }
    // The whole JSON text reaches the stream in this one write.
    void Finish() override {
        json_.EndArray();
        out_ << json_.Text() << '\n';
    }

  private:
    std::ostream& out_;
    JsonWriter json_;
};

}  // namespace

std::unique_ptr<InfoWriter> MakeTextInfoWriter(std::ostream& out) {
    return std::make_unique<TextInfoWriter>(out);
}

std::unique_ptr<InfoWriter> MakeJsonInfoWriter(std::ostream& out) {
    return std::make_unique<JsonInfoWriter>(out);
}

}  // namespace tessaly::cli
