// What a volume file's name tells about it. Raw volume files carry no header,
// so the dimensions ("_256x256x109"), the voxel spacing ("_1-1-2.5", the last
// underscore-separated part before the extension) and the names of the
// companion files (base + ".TFF", ".GOF", ".FCF") all come from the path, for
// example head_256x256x109_1-1-2.5.raw. The rules read the file's own name
// only (the folders above it carry no meaning) and are case-sensitive; the
// companions lie in the volume's folder.
#pragma once

#include <QString>

class VolumeFileName {
public:
    explicit VolumeFileName(const QString& path);

    const QString& path() const { return path_; }

    // True when the name carries dimensions; dimensions() is then valid
    // (a field too large for an int reads as 0, which the reader refuses).
    bool hasDimensions() const { return hasDimensions_; }
    const int* dimensions() const { return dimensions_; }
    // Writes the dimensions into `dimensions` when the name carries them and
    // reports whether it did; otherwise leaves `dimensions` unchanged.
    bool getDimensions(int dimensions[3]) const;

    // The spacing from the name, or (1, 1, 1) when it carries none or a
    // value that is not a positive finite number.
    const float* spacing() const { return spacing_; }
    // True when the name carries a usable spacing.
    bool hasSpacing() const { return hasSpacing_; }
    void getSpacing(float spacing[3]) const;

    // The path up to the dimensions (underscores before them dropped), or
    // the whole path when the name carries none.
    const QString& companionBase() const { return companionBase_; }
    QString transferFunctionFile() const { return companionBase_ + ".TFF"; }
    QString gradientFile() const { return companionBase_ + ".GOF"; }
    QString focusContextFile() const { return companionBase_ + ".FCF"; }

    // Companion files are named with upper-case suffixes. Returns `name` if
    // that file exists, else the same name with a lower-case suffix if that
    // one exists (for file systems that tell case apart), else `name`.
    static QString locateCompanion(const QString& name);

    // Builds a file name these rules read back: base + "_XxYxZ", then
    // "_sx-sy-sz" unless the spacing is (1, 1, 1), then ".raw" for 8-bit or
    // ".dat" for 16-bit samples. Spacing values are written in plain decimal
    // notation with up to 6 decimals. Returns an empty string for a spacing
    // that cannot be written that way (not positive, not finite, or below
    // 0.000001).
    static QString compose(const QString& base, const int dimensions[3], const double spacing[3],
                           int bits);

private:
    // The part of the path after its last "/".
    QString fileName() const { return path_.mid(nameStart_); }
    void parseDimensions();
    void parseSpacing();

    QString path_;
    int nameStart_ = 0;
    QString companionBase_;
    bool hasDimensions_ = false;
    int dimensions_[3] = {0, 0, 0};
    float spacing_[3] = {1.0f, 1.0f, 1.0f};
    bool hasSpacing_ = false;
};
