// What the F+C, dithering and Magic Lamp animation editors do with their key
// points: the start point and up to 29 further points, one list line per
// further point ("[25 frames]"), the frame total, the point dialogs, the
// 30-point limit, saving and loading. The editors differ only in their form,
// the record and the point dialogs, given as template arguments:
//   Form(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags),
//     a KeyPointEditorForm
//   StartDialog(QWidget* parent, const char* name, Point point)
//   NewDialog(QWidget* parent, const char* name, Point point, Point previous)
// both dialogs with exec(), wasAccepted() and point().
#pragma once

#include "animation/editors/FilmLength.h"
#include "animation/editors/KeyPointFileActions.h"
#include "animation/keys/KeyFrameValues.h"
#include "animation/keys/KeyPointLimits.h"
#include "animation/keys/KeyPoints.h"
#include "platform/DialogService.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>
#include <memory>
#include <variant>
#include <vector>

template <class Form, class Point, class StartDialog, class NewDialog>
class KeyPointEditorImpl : public Form {
public:
    static constexpr const char* kCaption = "Velmora - Renderer";

    // `start` becomes point 0; the editor opens with no further point.
    KeyPointEditorImpl(QWidget* parent, const char* name, const Point& start)
        : Form(parent, name, false, {}), list_(this->pointList()), total_(this->frameCounter())
    {
        points_[0] = start;
        showTotal();
    }

    // True when "Start Animation" closed the editor with at least two points.
    bool wasAccepted() const { return started_; }
    const Point* points() const { return points_; }
    int pointCount() const { return count_; }
    // Seconds one frame of the view took (0: not timed yet), for the
    // film's estimated length.
    void setSecondsPerFrame(double seconds)
    {
        secondsPerFrame_ = seconds;
        showTotal();
    }

    void startPointButtonClicked() override
    {
        auto dialog = std::make_unique<StartDialog>(this, "Edit Point", points_[0]);
        dialog->exec();
        if (dialog->wasAccepted())
            points_[0] = dialog->point();
    }

    void newPointButtonClicked() override
    {
        if (count_ == velmora::keys::kMaxKeyPoints) {
            DialogService::instance().warning(this, QString::fromLatin1(kCaption),
                                              QStringLiteral("Maximum Point Count is reached"));
            return;
        }
        const Point& last = points_[count_ - 1];
        auto dialog = std::make_unique<NewDialog>(this, "Edit Point", last, last);
        dialog->exec();
        if (!dialog->wasAccepted())
            return;
        points_[count_++] = dialog->point();
        list_->addItem(lineText(points_[count_ - 1]));
        showTotal();
    }

    void editPointButtonClicked() override
    {
        const int line = list_->currentRow();
        if (line < 0)
            return;
        auto dialog =
            std::make_unique<NewDialog>(this, "Edit Point", points_[line + 1], points_[line]);
        dialog->exec();
        if (!dialog->wasAccepted())
            return;
        points_[line + 1] = dialog->point();
        list_->item(line)->setText(lineText(points_[line + 1]));
        showTotal();
    }

    void deletePointButtonClicked() override
    {
        const int line = list_->currentRow();
        if (line < 0)
            return;
        for (int i = line + 1; i + 1 < count_; ++i)
            points_[i] = points_[i + 1];
        --count_;
        delete list_->takeItem(line);
        list_->setCurrentRow(line < list_->count() ? line : line - 1);
        showTotal();
    }

    void startAnimationButtonClicked() override
    {
        started_ = count_ > 1;
        if (started_ && !velmora::film::confirmLength(this, totalFrames(), secondsPerFrame_)) {
            started_ = false;
            return; // the editor stays open
        }
        if (started_)
            this->accept();
        else
            this->close();
    }

    void savePointsButtonClicked() override
    {
        velmora::saveKeyPoints(this, QString::fromLatin1(kCaption),
                               std::vector<Point>(points_, points_ + count_));
    }

    void loadPointsButtonClicked() override
    {
        const auto loaded = velmora::loadKeyPoints(this, QString::fromLatin1(kCaption),
                                                   velmora::keys::kindOf(std::vector<Point>()));
        if (loaded)
            showPoints(std::get<std::vector<Point>>(*loaded));
    }

    // Takes these points (1 to 30, the first the start point) as a loaded
    // file's: what belongs to the open volume stays as the editor began.
    void showPoints(const std::vector<Point>& points)
    {
        if (points.empty() || points.size() > size_t(velmora::keys::kMaxKeyPoints))
            return;
        const Point current = points_[0];
        count_ = static_cast<int>(points.size());
        std::copy(points.begin(), points.end(), points_);
        // What belongs to the open volume, not to the file, stays.
        for (int i = 0; i < count_; ++i)
            velmora::keys::keepVolumeFields(points_[i], current);
        list_->clear();
        for (int i = 1; i < count_; ++i)
            list_->addItem(lineText(points_[i]));
        showTotal();
    }

private:
    static QString lineText(const Point& point)
    {
        return QStringLiteral("[%1 frames]").arg(point.frames);
    }

    int totalFrames() const { return velmora::keys::filmFrameCount(points_, count_); }

    void showTotal()
    {
        total_->setText(QString::number(totalFrames()));
        this->filmLengthLabel()->setText(
            velmora::film::lengthText(totalFrames(), secondsPerFrame_));
    }

    QListWidget* list_;
    QLineEdit* total_;
    Point points_[velmora::keys::kMaxKeyPoints];
    int count_ = 1;
    bool started_ = false;
    double secondsPerFrame_ = 0.0;
};
