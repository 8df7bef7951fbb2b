// Which kind of volume file a path names, and what follows from the kind:
// the companion file base and the file dialog patterns.
//
// Headerless raw files (".raw", ".dat" and any name no other rule claims)
// keep their naming rules. The other formats are known by their extension
// in any letter case; a folder, or a file with a DICOM extension, stands for
// the DICOM series of its folder. Only where the name says nothing (no
// known extension) does the content count: a file with the DICOM preamble
// ("DICM" at byte 128), or one that starts as a DICOM data set without it
// (three elements of group 0x0002 or 0x0008 in order), is DICOM, any other
// is a raw volume.
#pragma once

#include <QString>
#include <QStringList>

enum class VolumeFormat {
    Raw,
    Nifti, // .nii, .nii.gz
    Nrrd, // .nrrd, .nhdr (detached header)
    MetaImage, // .mha, .mhd (detached header)
    VtkImage, // .vti (VTK XML image data)
    DicomSeries, // .dcm, .ima, a folder, or any file with DICOM content
};

namespace velmora::volumeformat {

VolumeFormat formatOf(const QString& path);

// The format's name for messages ("NIfTI", "DICOM", ...).
QString displayName(VolumeFormat format);

// The companion files' base (base + ".TFF", ".GOF", ".FCF"): the raw naming
// rules for raw files; the path without its format extension for the other
// files; for a DICOM series the series folder's path, so that the
// companions lie beside the folder under the folder's name.
QString companionBase(const QString& path, VolumeFormat format);

// The folder holding a DICOM series given by a file of it or by the folder.
QString seriesFolder(const QString& path);

// What the user sees as the volume's name: the file name, or for a DICOM
// series the folder's name.
QString shownName(const QString& path, VolumeFormat format);

// Every supported pattern, raw ones first, in lower and in upper case.
QStringList filePatterns();
// The file dialog's filter entry that lists every supported format:
// "All volumes (*.raw *.dat ... *.RAW ...)".
QString fileDialogFilter();

} // namespace velmora::volumeformat
