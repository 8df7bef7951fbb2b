// Opens any supported volume file into the volume image the renderer takes:
// one-component unsigned char (8-bit) or unsigned short (16-bit) samples,
// the file's spacing (refused, with its value named, outside the limits of
// core/VoxelSpacing.h), origin (0, 0, 0), with the maximum value (256 or
// 4096), the scalar scale and, unless the caller leaves it for later, the
// display histogram.
//
// Raw files go through RawVolumeReader with their naming rules (dimensions
// from the name unless the caller gives them, spacing from the name). NIfTI
// and VTK image data go through VTK's readers, NRRD and MetaImage through
// our own header checks and sample reader, DICOM series through GDCM's;
// their samples are mapped as SampleMapping describes.
//
// Every format but raw is read in a short-lived child process
// (ReaderProcess): whatever a library does with a hostile file (an abort, a
// crash, an endless read) ends the child and becomes "Could not open NAME as
// FORMAT: the reader failed on it (...)."; the mapped samples come back
// through a pipe. Nothing is read beyond what a successful open needs, and a
// failure leaves no half-built state behind: the caller keeps what it had.
#pragma once

#include "volume/VolumeFormat.h"

#include <QString>
#include <QStringList>

#include <vtkSmartPointer.h>

class vtkImageData;

struct OpenedVolume {
    vtkSmartPointer<vtkImageData> image;
    int maxValue = 256;
    double scalarScale = 1.0;
    // The display histogram; all 0 until computed (hasHistogram).
    int histogram[256] = {};
    bool hasHistogram = false;
    VolumeFormat format = VolumeFormat::Raw;
    // Companions are base + ".TFF", ".GOF", ".FCF" (the suffixes of the raw
    // naming rules; VolumeFileName::locateCompanion finds lower-case ones).
    QString companionBase;
    QString transferFunctionFile() const { return companionBase + QStringLiteral(".TFF"); }
    QString gradientFile() const { return companionBase + QStringLiteral(".GOF"); }
    QString focusContextFile() const { return companionBase + QStringLiteral(".FCF"); }
    // The file's name, or the DICOM series folder's name.
    QString shownName;
    // Every file the volume was read from, as absolute paths: the file
    // itself, a NRRD's or MetaImage's detached data file, each slice of a
    // DICOM series. Nothing written may replace one of them.
    QStringList files;
    // True when the volume is known to hold CT values: the file says so (a
    // DICOM series of Modality CT or with a rescale to Hounsfield units, a
    // MetaImage of Modality MET_MOD_CT) and its values, signed or rescaled
    // (any type but unsigned 8- and 16-bit), were mapped as Hounsfield
    // units, so that a sample is HU + 1024 (air 24, water 1024, clamped to
    // 0..4095). False for raw files, NIfTI, NRRD and VTK image data, which
    // do not say, and for CT data stored unsigned without a rescale (taken
    // as stored, so not known to be HU + 1024).
    bool holdsCtValues = false;
};

class VolumeOpener {
public:
    enum Error {
        NoError = 0,
        CannotOpen = 1, // "Could not open file."
        WrongDimensions = 2, // "Wrong File Dimensions." (raw files)
        Unreadable = 3, // any other format's failure; the message says why
    };

    // Whether open() computes the display histogram (a pass over every
    // sample) or leaves it to addHistogram(), for callers that may never
    // show or derive anything from it (a one-image render).
    enum class Histogram { Computed, OnRequest };

    // True when `path` is a raw file whose name carries no dimensions: the
    // caller asks for them and passes them to open().
    static bool needsDimensions(const QString& path);

    // Opens `path`. For raw files `dimensions`, when given, replaces the
    // name's. Returns NoError, or an error code with a message for the user
    // in *message (raw files: the program's two texts; other formats: the
    // file's name, what is wrong and, where it helps, the library's reason).
    static Error open(const QString& path, OpenedVolume* volume, QString* message,
                      const int* dimensions = nullptr, Histogram histogram = Histogram::Computed);

    // Computes the display histogram of an opened volume unless it has one.
    static void addHistogram(OpenedVolume* volume);
};
