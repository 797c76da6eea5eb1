/*
 * Interface the info describers write through, so text and JSON come from one sequence of calls:
 * per file either BeginFile, fields and lists, then EndFile, or a single FileError instead, and
 * one Finish after all files.
 */
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly::cli {

// Writes the summaries of `info` either as indented text or as JSON, from the same calls.
class InfoWriter {
  public:
    virtual ~InfoWriter() = default;
    virtual void BeginFile(std::string_view path, std::string_view kind) = 0;
    virtual void EndFile() = 0;
    virtual void FileError(std::string_view path, std::string_view message) = 0;
    virtual void Text(std::string_view key, std::string_view value) = 0;
    virtual void Number(std::string_view key, double value) = 0;
    virtual void Integer(std::string_view key, long long value) = 0;
    virtual void Numbers(std::string_view key, const std::vector<double>& values) = 0;
    // A list holds items, each opened by BeginItem and closed by EndItem, before EndList.
    virtual void BeginList(std::string_view key) = 0;
    virtual void BeginItem(std::string_view label) = 0;
    virtual void EndItem() = 0;
    virtual void EndList() = 0;
    virtual void Finish() = 0;
};

// The returned writer keeps a reference to out, so the stream must outlive it.
std::unique_ptr<InfoWriter> MakeTextInfoWriter(std::ostream& out);
std::unique_ptr<InfoWriter> MakeJsonInfoWriter(std::ostream& out);

}  // namespace tessaly::cli
