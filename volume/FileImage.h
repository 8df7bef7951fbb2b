// What a format reader makes of a file: the image as the file holds it
// (sample type and spacing untouched; the opener maps the samples), every
// file it was read from, and whether the file says its values are CT values.
#pragma once

#include <QString>
#include <QStringList>

#include <vtkSmartPointer.h>

class vtkImageData;

struct FileImage {
    vtkSmartPointer<vtkImageData> image; // null when the file was refused
    // Absolute paths: the file itself, a detached data file, every slice of
    // a DICOM series.
    QStringList files;
    // The file says its samples are CT values in Hounsfield units (DICOM
    // Modality CT or Rescale Type HU, MetaImage Modality MET_MOD_CT).
    bool saysCt = false;
    // For a refusal that concerns one file of a series rather than the
    // series: that file's name, for the message; else empty.
    QString refusedFile;
};
