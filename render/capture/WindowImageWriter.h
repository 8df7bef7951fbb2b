// Writes what a render window shows into an image file and says plainly when
// that fails, so a save never passes for done while no file was written.
// The file is put in place by the program's one output rule (OutputFile): a
// failed write leaves an existing file as it was, links are followed,
// permissions are kept; write-protected files, the program's inputs
// (ProtectedInputs), folders, FIFOs and devices are refused.
#pragma once

#include <QString>

class vtkImageData;
class vtkWindow;

class WindowImageWriter {
public:
    enum class Format { Tiff, Png, Jpeg };

    // TIFF whatever the extension: the view's own "Save Image" format.
    // Other formats are for tools that choose by the file name.
    explicit WindowImageWriter(Format format = Format::Tiff) : format_(format) { }

    // .png gives PNG, .jpg and .jpeg JPEG (any letter case), anything else TIFF.
    static Format formatForName(const QString& fileName);

    // Captures the window as it is now (no new render) and writes the file.
    // On failure returns false with a one-line message naming the file and
    // the reason in *error (when given); a window that has not rendered
    // yields no image and fails.
    bool write(vtkWindow* window, const QString& fileName, QString* error = nullptr) const;
    // Whether the file could be written now, checked before a long render:
    // false with the message write() would give for a refused target.
    bool check(const QString& fileName, QString* error = nullptr) const;
    // Writes an RGB image already captured; the same results as write().
    bool writeImage(vtkImageData* image, const QString& fileName, QString* error = nullptr) const;

private:
    Format format_;
};
