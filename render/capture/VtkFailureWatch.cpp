/*
 * Observes the error and warning events of one VTK object. Any such event marks the watch failed,
 * and the text of the first one is kept, cut down to its message. The source must outlive the
 * watch, because the destructor removes both observers from it.
 */
#include "render/capture/VtkFailureWatch.h"

#include <vtkCommand.h>
#include <vtkObject.h>

namespace {

// VTK's text is "ERROR: In FILE, line N\nCLASS (ADDRESS): MESSAGE\n\n".
std::string ownText(const std::string& text)
{
    const size_t start = text.find("): ");
    // Text without "): " is kept whole; trailing newlines and spaces are trimmed either way.
    std::string own = start == std::string::npos ? text : text.substr(start + 3);
    while (!own.empty() && (own.back() == '\n' || own.back() == ' '))
        own.pop_back();
    return own;
}

} // namespace

VtkFailureWatch::VtkFailureWatch(vtkObject* source) : source_(source)
{
    callback_->SetClientData(this);
    callback_->SetCallback([](vtkObject*, unsigned long, void* clientData, void* callData) {
        auto* watch = static_cast<VtkFailureWatch*>(clientData);
        // Later events only set failed_; the first message stays.
        if (!watch->failed_ && callData)
            watch->message_ = ownText(static_cast<const char*>(callData));
        watch->failed_ = true;
    });
    errorTag_ = source_->AddObserver(vtkCommand::ErrorEvent, callback_);
    warningTag_ = source_->AddObserver(vtkCommand::WarningEvent, callback_);
}

VtkFailureWatch::~VtkFailureWatch()
{
    source_->RemoveObserver(errorTag_);
    source_->RemoveObserver(warningTag_);
}
