#pragma once

#include <memory>
#include <string>

namespace tessaly {

class CTessalyDoc;
class CSliceImage;

// The handler of one chosen file, by the last three characters of its name (lower case): slice
// pictures, contour files, model files and adjustment files. An operation a type does not support
// fails.
class CDocFile {
  public:
    enum class Type { kJpg, kBmp, kQmv, kXdv, kQmf, kXdf, kFct, kAdj };

    // None for a file type this program does not read.
    static std::unique_ptr<CDocFile> Create(const std::string& path);

    Type FileType() const { return type_; }
    const std::string& Path() const { return path_; }
    std::string Folder() const;
    std::string Title() const;

    bool OpenIntoDocument(CTessalyDoc& doc) const;
    bool LoadSliceImage(CTessalyDoc& doc) const;
    bool LoadMeasuringImage(CSliceImage& image) const;
    bool AddToScene(CTessalyDoc& doc) const;
    bool AfterOpen(CTessalyDoc& doc) const;

  private:
    CDocFile(Type type, std::string path) : type_(type), path_(std::move(path)) {}

    bool IsPicture() const { return type_ == Type::kJpg || type_ == Type::kBmp; }
    bool IsModel() const {
        return type_ == Type::kQmf || type_ == Type::kXdf || type_ == Type::kFct;
    }
    bool OpenContourFile(CTessalyDoc& doc) const;
    bool ReadModelFile(CTessalyDoc& doc) const;
    bool AddContourFileModels(CTessalyDoc& doc) const;
    bool AddLegacyContourFile(CTessalyDoc& doc) const;

    Type type_;
    std::string path_;
};

}  // namespace tessaly
