// Collects the error (and warning) texts a VTK or GDCM algorithm reports
// while it runs, so that a failed read can say why instead of printing to
// the output window. The texts are reduced to the messages themselves.
#pragma once

#include <QString>
#include <QStringList>

#include <vtkCommand.h>

class vtkObject;

class VtkErrorCapture : public vtkCommand {
public:
    static VtkErrorCapture* New() { return new VtkErrorCapture; }
    vtkTypeMacro(VtkErrorCapture, vtkCommand);

    // Observes the object's ErrorEvent and WarningEvent.
    void Watch(vtkObject* object);
    void Execute(vtkObject* caller, unsigned long event, void* callData) override;

    bool HasErrors() const { return !this->Errors.isEmpty(); }
    // The first error text, or an empty string.
    QString FirstError() const { return this->Errors.value(0); }

    // "ERROR: In file, line N\nclass (address): message\n\n" -> "message" (without a final period).
    static QString MessageOf(const char* text);

protected:
    VtkErrorCapture() = default;

private:
    QStringList Errors;
};
