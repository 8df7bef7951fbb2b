// Notes the errors and warnings of one VTK object while alive, instead of
// letting them reach VTK's output window: the caller turns a failure into a
// message of its own.
#pragma once

#include <vtkCallbackCommand.h>
#include <vtkNew.h>

#include <string>

class vtkObject;

class VtkFailureWatch {
public:
    explicit VtkFailureWatch(vtkObject* source);
    ~VtkFailureWatch();
    VtkFailureWatch(const VtkFailureWatch&) = delete;
    VtkFailureWatch& operator=(const VtkFailureWatch&) = delete;

    bool failed() const { return failed_; }
    // The first error's or warning's own text, without VTK's "ERROR: In
    // file, line" heading and the object's name.
    const std::string& message() const { return message_; }

private:
    vtkObject* source_;
    vtkNew<vtkCallbackCommand> callback_;
    unsigned long errorTag_ = 0;
    unsigned long warningTag_ = 0;
    bool failed_ = false;
    std::string message_;
};
