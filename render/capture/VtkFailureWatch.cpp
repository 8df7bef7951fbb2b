#include "render/capture/VtkFailureWatch.h"

#include <vtkCommand.h>
#include <vtkObject.h>

VtkFailureWatch::VtkFailureWatch(vtkObject* source) : source_(source)
{
    callback_->SetClientData(this);
    callback_->SetCallback([](vtkObject*, unsigned long, void* clientData, void*) {
        static_cast<VtkFailureWatch*>(clientData)->failed_ = true;
    });
    errorTag_ = source_->AddObserver(vtkCommand::ErrorEvent, callback_);
    warningTag_ = source_->AddObserver(vtkCommand::WarningEvent, callback_);
}

VtkFailureWatch::~VtkFailureWatch()
{
    source_->RemoveObserver(errorTag_);
    source_->RemoveObserver(warningTag_);
}
