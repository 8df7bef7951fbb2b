// Test helpers that watch what VTK objects report: the events an object
// invokes, and the texts that reach VTK's output window.
#pragma once

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkObject.h>
#include <vtkObjectFactory.h>
#include <vtkOutputWindow.h>
#include <vtkSmartPointer.h>

#include <cstddef>
#include <string>
#include <vector>

namespace velmora::test {

// Records the events an object invokes, in order (ModifiedEvent left out),
// and the text of those whose call data is a C string (ErrorEvent, ...).
class VtkEventLog {
public:
    explicit VtkEventLog(vtkObject* source, unsigned long event = vtkCommand::AnyEvent)
        : source_(source)
    {
        callback_->SetClientData(this);
        callback_->SetCallback([](vtkObject*, unsigned long id, void* clientData, void* callData) {
            auto* log = static_cast<VtkEventLog*>(clientData);
            if (id == vtkCommand::ModifiedEvent) {
                return;
            }
            log->events_.push_back(id);
            const bool textual = id == vtkCommand::ErrorEvent || id == vtkCommand::WarningEvent
                || id == vtkCommand::MessageEvent;
            if (textual && callData) {
                log->text_ += static_cast<const char*>(callData);
            }
        });
        tag_ = source->AddObserver(event, callback_);
    }
    ~VtkEventLog() { source_->RemoveObserver(tag_); }
    VtkEventLog(const VtkEventLog&) = delete;
    VtkEventLog& operator=(const VtkEventLog&) = delete;

    const std::vector<unsigned long>& events() const { return events_; }
    std::size_t count(unsigned long event) const
    {
        std::size_t n = 0;
        for (unsigned long id : events_) {
            n += id == event ? 1 : 0;
        }
        return n;
    }
    const std::string& text() const { return text_; }
    void clear()
    {
        events_.clear();
        text_.clear();
    }

private:
    vtkObject* source_;
    unsigned long tag_ = 0;
    vtkNew<vtkCallbackCommand> callback_;
    std::vector<unsigned long> events_;
    std::string text_;
};

// An output window that keeps every text instead of printing it.
class RecordingOutputWindow : public vtkOutputWindow {
public:
    static RecordingOutputWindow* New();
    vtkTypeMacro(RecordingOutputWindow, vtkOutputWindow);

    void DisplayText(const char* text) override { texts += text; }
    void DisplayErrorText(const char* text) override { texts += text; }
    void DisplayWarningText(const char* text) override { texts += text; }
    void DisplayGenericWarningText(const char* text) override { texts += text; }
    void DisplayDebugText(const char* text) override { texts += text; }

    std::string texts;

protected:
    RecordingOutputWindow() = default;
};
inline vtkStandardNewMacro(RecordingOutputWindow);

// Installs a RecordingOutputWindow for the lifetime of the object.
class CapturedVtkOutput {
public:
    CapturedVtkOutput() : previous_(vtkOutputWindow::GetInstance())
    {
        vtkOutputWindow::SetInstance(window_);
    }
    ~CapturedVtkOutput() { vtkOutputWindow::SetInstance(previous_); }
    CapturedVtkOutput(const CapturedVtkOutput&) = delete;
    CapturedVtkOutput& operator=(const CapturedVtkOutput&) = delete;

    const std::string& text() const { return window_->texts; }

private:
    vtkSmartPointer<vtkOutputWindow> previous_;
    vtkNew<RecordingOutputWindow> window_;
};

} // namespace velmora::test
