// Writes what a render window shows into an image file and says plainly when
// that fails, so a save never passes for done while no file was written. The
// file is written beside its target and renamed over it only when complete:
// a failed write leaves an existing file as it was.
#pragma once

#include <QString>

class vtkImageData;
class vtkWindow;

class WindowImageWriter {
public:
    enum class Format { Tiff, Png, Jpeg };

    // TIFF whatever the extension: the view's own "Save Image" format.
    // Other formats are for tools that choose by the file name.
    explicit WindowImageWriter(Format format = Format::Tiff) : format_(format) {}

    // .png gives PNG, .jpg and .jpeg JPEG (any letter case), anything else TIFF.
    static Format formatForName(const QString& fileName);

    // Captures the window as it is now (no new render) and writes the file.
    // Returns an empty string on success, else a one-line message naming the
    // file and the reason.
    QString write(vtkWindow* window, const QString& fileName) const;
    // Writes an RGB image already captured; the same results as write().
    QString writeImage(vtkImageData* image, const QString& fileName) const;

private:
    Format format_;
};
