// A VTK reader whose errors are collected wherever its libraries report
// them: its own error events and its executive's (which only repeat a
// failure as a long request dump and are dropped). A failed pass then gives
// one message instead of output-window noise.
#pragma once

#include "volume/VtkErrorCapture.h"

#include <QString>

#include <vtkAlgorithm.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <functional>

class vtkImageData;

class WatchedReader {
public:
    explicit WatchedReader(vtkAlgorithm* reader);

    vtkAlgorithm* reader() const { return reader_; }

    // Runs one pipeline pass (UpdateInformation, Update); false with
    // `failure` and the library's reason in *error when anything reported
    // an error.
    bool run(const std::function<void(vtkAlgorithm*)>& pass, const char* failure, QString* error);

    // The output image when it holds one sample tuple per point, else null;
    // when no array is marked as the scalars, the first point array is.
    vtkSmartPointer<vtkImageData> completeImage() const;

private:
    vtkSmartPointer<vtkAlgorithm> reader_;
    vtkNew<VtkErrorCapture> errors_;
    vtkNew<VtkErrorCapture> pipelineErrors_;
};
