/*
 * Gathers VTK error texts as observed objects report them, each reduced to its message, for
 * HasErrors() and FirstError().
 */
#include "volume/VtkErrorCapture.h"

#include <vtkObject.h>

void VtkErrorCapture::Watch(vtkObject* object)
{
    object->AddObserver(vtkCommand::ErrorEvent, this);
    object->AddObserver(vtkCommand::WarningEvent, this);
}

void VtkErrorCapture::Execute(vtkObject*, unsigned long event, void* callData)
{
    // Warnings are swallowed: a read that still succeeds needs no message.
    if (event == vtkCommand::ErrorEvent)
        this->Errors << MessageOf(static_cast<const char*>(callData));
}

QString VtkErrorCapture::MessageOf(const char* text)
{
    QString message = QString::fromLocal8Bit(text ? text : "");
    // Only the first "): " is cut, ending the class and address part; a text without one is kept
    // whole, then simplified and stripped of a final period.
    const int objectEnd = message.indexOf(QLatin1String("): "));
    if (objectEnd >= 0)
        message = message.mid(objectEnd + 3);
    message = message.simplified();
    if (message.endsWith(QLatin1Char('.')))
        message.chop(1);
    return message;
}
