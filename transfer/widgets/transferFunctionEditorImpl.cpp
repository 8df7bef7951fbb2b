#include "transfer/widgets/transferFunctionEditorImpl.h"

#include "core/text/TextFile.h"
#include "platform/DialogService.h"
#include "transfer/files/TransferFunctionName.h"
#include "transfer/files/TransferFunctionReader.h"
#include "transfer/files/TransferFunctionWriter.h"
#include "ui_transferFunctionEditor.h"

#include <QDir>
#include <QEvent>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

using velmora::tffname::NameFault;

namespace {

const char* const kCaption = "Velmora - Renderer";
const char* const kFileFilter = "TransferF-F (*.tff)";
constexpr double kAxisEnd = 256.0;
constexpr int kSliderEnd = 1000;

// A slider step from a position in steps. The fields hold steps only up to
// float rounding (step 57 of the opacity is stored as 0.5699999...), so a
// plain truncation would show one step lower and rewrite the element each
// time it is shown; the allowance is far below one step. A position that is
// not a number (a zero-length span) shows 0.
int sliderStep(double position)
{
    if (!std::isfinite(position))
        return 0;
    return static_cast<int>(std::clamp(position + 1e-3, -1.0, kSliderEnd + 1.0));
}

// beginSlider: begin as a fraction of the end.
int beginStep(const TransferFunction& f)
{
    return sliderStep(kSliderEnd * double(f.begin) / (double(f.begin) + f.width));
}

// endSlider: the end as a fraction of the room between begin and the axis end.
int endStep(const TransferFunction& f)
{
    return sliderStep(kSliderEnd * double(f.width) / (kAxisEnd - f.begin));
}

QString nameFaultText(NameFault fault)
{
    switch (fault) {
    case NameFault::Separator:
        return QStringLiteral("The name could not be used: a Transfer Function name cannot "
                              "contain \"%\".");
    case NameFault::LineBreak:
        return QStringLiteral("The name could not be used: a Transfer Function name cannot "
                              "contain a line break.");
    case NameFault::NotLatin1:
        return QStringLiteral("The name could not be used: a Transfer Function File holds only "
                              "Latin-1 characters.");
    case NameFault::TooLong:
        return QStringLiteral("The name could not be used: a Transfer Function name can hold at "
                              "most %1 characters.")
            .arg(velmora::tffname::maxNameLength);
    case NameFault::None:
        break;
    }
    return QString();
}

} // namespace

transferFunctionEditorImpl::transferFunctionEditorImpl(QWidget* parent, const char* name,
                                                       const int* histogram,
                                                       TransferFunctionList list)
    : transferFunctionEditor(parent, name, false, {}), list_(std::move(list))
{
    ui->viewer->setHistogram(histogram);
    if (histogram)
        std::copy(histogram, histogram + histogram_.size(), histogram_.begin());
    presetVolume_.histogram = histogram_.data();
    ui->presetSelector->addItems(velmora::presets::names());
    ui->presetSelector->setCurrentIndex(-1);
    ui->viewer->setTransferFunctions(&list_);
    ui->saveButton->setEnabled(false);
    ui->functionSelector->installEventFilter(this);
    connect(ui->functionSelector, &QListWidget::currentRowChanged, this,
            &transferFunctionEditorImpl::currentRowMoved);
    if (list_.isEmpty()) {
        enableEditControls(false);
        return;
    }
    enableEditControls(true);
    fillSelector();
    ui->viewer->setCurrent(0);
}

TransferFunction* transferFunctionEditorImpl::selected()
{
    const int index = selectedIndex();
    return index >= 0 && index < list_.count() ? &list_[index] : nullptr;
}

int transferFunctionEditorImpl::selectedIndex() const
{
    return ui->functionSelector->currentRow();
}

// ------------------------------------------------------------ controls

void transferFunctionEditorImpl::enableEditControls(bool on)
{
    const QList<QWidget*> controls = {
        ui->nameEdit,
        ui->changeColorButton,
        ui->opacitySlider,
        ui->beginSlider,
        ui->endSlider,
        ui->slope_leftSlider,
        ui->slope_rightSlider,
        ui->Name,
        ui->Color,
        ui->Opacity,
        ui->Begin,
        ui->End,
        ui->Slope_Left,
        ui->Slope_Right,
        ui->deleteButton,
    };
    for (QWidget* control : controls)
        control->setEnabled(on);
    if (on)
        return;
    // With no element selected the handlers change nothing.
    for (QSlider* slider : {ui->opacitySlider, ui->beginSlider, ui->endSlider, ui->slope_leftSlider,
                            ui->slope_rightSlider})
        slider->setValue(0);
}

void transferFunctionEditorImpl::fillSelector()
{
    {
        const QScopedValueRollback<bool> guard(removing_, true);
        ui->functionSelector->clear();
        for (const TransferFunction& f : list_)
            ui->functionSelector->addItem(f.name);
    }
    selectItem(0);
    showElement(0);
}

// Fills the controls from the element, which must be the selected one: a
// slider that moves runs its handler as if the user had moved it, so showing
// snaps opacity, begin and end to the slider steps.
void transferFunctionEditorImpl::showElement(int index)
{
    setNameField(list_[index].name);
    ui->opacitySlider->setValue(sliderStep(list_[index].opacity * 100.0));
    ui->beginSlider->setValue(beginStep(list_[index]));
    ui->endSlider->setValue(endStep(list_[index]));
    ui->slope_leftSlider->setValue(list_[index].slopeLeft);
    ui->slope_rightSlider->setValue(list_[index].slopeRight);
    enableEditControls(true);
}

void transferFunctionEditorImpl::selectItem(int index)
{
    const QScopedValueRollback<bool> guard(programmaticUpdate_, true);
    ui->functionSelector->setCurrentRow(index);
}

void transferFunctionEditorImpl::setNameField(const QString& text)
{
    const QScopedValueRollback<bool> guard(programmaticUpdate_, true);
    ui->nameEdit->setText(text);
}

void transferFunctionEditorImpl::listChanged()
{
    ui->viewer->update();
    ui->saveButton->setEnabled(true);
}

void transferFunctionEditorImpl::warn(const QString& text)
{
    DialogService::instance().warning(this, QString::fromLatin1(kCaption), text);
}

// ------------------------------------------------------------ sliders

void transferFunctionEditorImpl::opacityChanged(int value)
{
    if (TransferFunction* f = selected()) {
        f->opacity = float(value * 0.01);
        listChanged();
    }
}

// The end stays where it is; begin moves within it.
void transferFunctionEditorImpl::beginChanged(int value)
{
    TransferFunction* f = selected();
    if (inEndChange_ || !f)
        return;
    const QScopedValueRollback<bool> guard(inBeginChange_, true);
    const float end = f->begin + f->width;
    f->begin = float(value * double(end) * 0.001);
    f->width = end - f->begin;
    ui->endSlider->setValue(endStep(*f));
    listChanged();
}

// Begin stays where it is; the end moves between it and the axis end.
void transferFunctionEditorImpl::endChanged(int value)
{
    TransferFunction* f = selected();
    if (inBeginChange_ || !f)
        return;
    const QScopedValueRollback<bool> guard(inEndChange_, true);
    // A begin beyond the axis end (possible in a file) leaves no room; a
    // negative width would make a file the reader refuses.
    f->width = float(std::max((kAxisEnd - f->begin) * value * 0.001, 0.0));
    ui->beginSlider->setValue(beginStep(*f));
    listChanged();
}

void transferFunctionEditorImpl::slope_leftChanged(int value)
{
    if (TransferFunction* f = selected()) {
        f->slopeLeft = value;
        listChanged();
    }
}

void transferFunctionEditorImpl::slope_rightChanged(int value)
{
    if (TransferFunction* f = selected()) {
        f->slopeRight = value;
        listChanged();
    }
}

// ------------------------------------------------------------ name

void transferFunctionEditorImpl::nameChanged(const QString& text)
{
    TransferFunction* f = selected();
    if (programmaticUpdate_ || !f || text == f->name)
        return;
    if (refuseName(text, *f))
        return;
    f->name = text;
    {
        const QScopedValueRollback<bool> guard(removing_, true);
        ui->functionSelector->currentItem()->setText(text);
    }
    ui->saveButton->setEnabled(true);
}

// A name the file cannot give back is refused: the field returns to the
// element's name and a warning says why. A name read from a file may be
// longer than the limit while its line fits; shortening it stays possible.
bool transferFunctionEditorImpl::refuseName(const QString& text, const TransferFunction& element)
{
    const NameFault fault = velmora::tffname::checkName(text);
    if (fault == NameFault::None
        || (fault == NameFault::TooLong && text.size() < element.name.size()))
        return false;
    const int cursor = ui->nameEdit->cursorPosition() - (text.size() - element.name.size());
    setNameField(element.name);
    ui->nameEdit->setCursorPosition(std::clamp(cursor, 0, int(element.name.size())));
    warn(nameFaultText(fault));
    return true;
}

// ------------------------------------------------------------ selector

void transferFunctionEditorImpl::functionSelectorPressed(QListWidgetItem* item)
{
    const int row = item ? ui->functionSelector->row(item) : -1;
    if (removing_ || list_.isEmpty() || row < 0 || row >= list_.count())
        return;
    if (!programmaticUpdate_) {
        const auto unnamed = std::find_if(
            list_.begin(), list_.end(), [](const TransferFunction& f) { return f.name.isEmpty(); });
        if (unnamed != list_.end()) {
            // The click is dropped: back to the first element without a name.
            const int index = int(unnamed - list_.begin());
            selectItem(index);
            ui->viewer->setCurrent(index);
            showElement(index);
            warn(QStringLiteral("Name could not be empty."));
            return;
        }
    }
    ui->viewer->setCurrent(row);
    showElement(row);
}

// A keyboard move of the current item is taken like a click on the item, so
// the controls always show the element the handlers act on.
void transferFunctionEditorImpl::currentRowMoved(int row)
{
    if (keyboardMove_ && !programmaticUpdate_ && !removing_)
        functionSelectorPressed(ui->functionSelector->item(row));
}

bool transferFunctionEditorImpl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->functionSelector) {
        if (event->type() == QEvent::KeyPress)
            keyboardMove_ = true;
        else if (event->type() == QEvent::KeyRelease || event->type() == QEvent::FocusOut)
            keyboardMove_ = false;
    }
    return transferFunctionEditor::eventFilter(watched, event);
}

// ------------------------------------------------------------ buttons

void transferFunctionEditorImpl::colorButtonPressed()
{
    TransferFunction* f = selected();
    if (!f)
        return;
    const QColor chosen = DialogService::instance().getColor(
        this, f->color, QStringLiteral("Velmora - Color Chooser"));
    if (!chosen.isValid())
        return;
    f->color = QColor(chosen.red(), chosen.green(), chosen.blue());
    listChanged();
}

void transferFunctionEditorImpl::newButtonPressed()
{
    TransferFunction f;
    // The suffix is the count, so after a delete a name can come twice.
    f.name = QStringLiteral("unnamed") + QString::number(list_.count());
    list_.append(f);
    {
        const QScopedValueRollback<bool> guard(removing_, true);
        ui->functionSelector->addItem(f.name);
    }
    const int index = list_.count() - 1;
    selectItem(index);
    ui->viewer->setCurrent(index);
    enableEditControls(true);
    showElement(index);
    listChanged();
}

void transferFunctionEditorImpl::deleteButtonPressed()
{
    const int index = selectedIndex();
    if (index < 0 || index >= list_.count())
        return;
    const int next = index == list_.count() - 1 ? index - 1 : index;
    {
        const QScopedValueRollback<bool> guard(removing_, true);
        ui->functionSelector->item(index)->setSelected(false);
        delete ui->functionSelector->takeItem(index);
        list_.removeAt(index);
    }
    ui->saveButton->setEnabled(true);
    if (next < 0) {
        setNameField(QString());
        ui->viewer->update();
        enableEditControls(false);
        return;
    }
    selectItem(next);
    showElement(next);
}

void transferFunctionEditorImpl::saveButtonPressed()
{
    QString fileName = DialogService::instance().getSaveFileName(
        this, QStringLiteral("Choose a filename to save under"), QDir::currentPath(),
        QString::fromLatin1(kFileFilter), QStringLiteral("save file dialog"));
    if (fileName.isEmpty() || refuseToSave())
        return;
    fileName = velmora::textfile::withExtension(fileName, QStringLiteral(".tff"));
    if (!TransferFunctionWriter(fileName).write(list_))
        warn(QStringLiteral("Error while writing to Transfer Function File."));
}

// Names are checked as they are typed; a list handed in or read from a file
// may still hold a line the reader would not take back (a long name whose
// numbers have grown). Nothing is written then, and the warning names it.
bool transferFunctionEditorImpl::refuseToSave()
{
    for (const TransferFunction& f : list_) {
        if (velmora::tffname::loadsBack(f))
            continue;
        warn(QStringLiteral("The Transfer Functions were not saved: \"%1\" cannot be stored in a "
                            "Transfer Function File. Shorten or change its name.")
                 .arg(f.name));
        return true;
    }
    return false;
}

void transferFunctionEditorImpl::loadButtonPressed()
{
    const QString fileName = DialogService::instance().getOpenFileName(
        this, QStringLiteral("Choose a file to Open"), QDir::currentPath(),
        QString::fromLatin1(kFileFilter), QStringLiteral("open file dialog"));
    if (fileName.isEmpty())
        return;
    TransferFunctionReader reader(fileName);
    if (!reader.read()) {
        const QString reason = reader.failureReason();
        warn(QStringLiteral("Error while reading from Transfer Function File.")
             + (reason.isEmpty() ? QString() : QLatin1Char('\n') + reason));
        return;
    }
    takeList(reader.list());
}

void transferFunctionEditorImpl::setVolumeAxis(double scalarScale, int maxValue)
{
    presetVolume_.scalarScale = scalarScale;
    presetVolume_.maxValue = maxValue;
}

void transferFunctionEditorImpl::presetChosen(int index)
{
    QString error;
    const std::optional<velmora::presets::TransferPreset> preset =
        velmora::presets::build(ui->presetSelector->itemText(index), presetVolume_, &error);
    if (!preset) {
        warn(error);
        return;
    }
    takeList(preset->transferFunctions);
    presetGradientCurve_ = preset->gradientCurve;
    listChanged(); // not yet in any file: it may be saved
}

void transferFunctionEditorImpl::takeList(const TransferFunctionList& list)
{
    list_ = list;
    ui->viewer->setTransferFunctions(&list_);
    if (list_.isEmpty()) {
        {
            const QScopedValueRollback<bool> guard(removing_, true);
            ui->functionSelector->clear();
        }
        setNameField(QString());
        enableEditControls(false);
    } else {
        fillSelector();
    }
    ui->viewer->setCurrent(0);
    ui->viewer->update();
    ui->saveButton->setEnabled(false);
}

void transferFunctionEditorImpl::okayButtonPressed()
{
    accepted_ = true;
    accept();
}
