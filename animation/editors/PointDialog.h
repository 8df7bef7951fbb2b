// What every key-point dialog does with its record: it edits a copy
// (point(), valid after OK set wasAccepted()), and its orientation slots
// forward to PoseControls. StartPointDialog<Form, Point> serves the
// start-point forms; NewPointDialog<Form, Point> adds the previous point, the
// senses and the frames of the new-point forms. The dialog class derives from
// one of them, sets its other widgets from point_ and then calls showPose.
#pragma once

#include "animation/editors/PoseControls.h"

#include <QWidget>

#include <optional>

template <class Form, class Point>
class StartPointDialog : public Form {
public:
    StartPointDialog(QWidget* parent, const char* name, const Point& point)
        : Form(parent, name, false, {}), point_(point)
    { }

    bool wasAccepted() const { return accepted_; }
    Point point() const { return point_; }

    void xRotSliderChanged(int value) override { pose_->rotationMoved(0, value); }
    void yRotSliderChanged(int value) override { pose_->rotationMoved(1, value); }
    void zRotSliderChanged(int value) override { pose_->rotationMoved(2, value); }
    void zoomSliderChanged(int value) override { pose_->zoomMoved(value); }

protected:
    // Sets the orientation widgets from the record; from then on they edit it.
    void showPose(const PoseWidgets& widgets, const KeyPose* previous = nullptr)
    {
        pose_.emplace(widgets, point_, previous);
        pose_->show();
    }

    // OK: the orientation as the widgets hold it, and the dialog closes accepted.
    void acceptPoint()
    {
        pose_->readBack();
        accepted_ = true;
        this->accept();
    }

    Point point_;
    std::optional<PoseControls> pose_;

private:
    bool accepted_ = false;
};

template <class Form, class Point>
class NewPointDialog : public StartPointDialog<Form, Point> {
public:
    NewPointDialog(QWidget* parent, const char* name, const Point& point, const Point& previous)
        : StartPointDialog<Form, Point>(parent, name, point), previous_(previous)
    { }

    void samplePointsSliderChanged(int value) override { this->pose_->framesMoved(value); }
    void xRotClockwiseClicked(bool on) override { this->pose_->clockwiseToggled(0, on); }
    void yRotClockwiseClicked(bool on) override { this->pose_->clockwiseToggled(1, on); }
    void zRotClockwiseClicked(bool on) override { this->pose_->clockwiseToggled(2, on); }

protected:
    void showPose(const PoseWidgets& widgets)
    {
        StartPointDialog<Form, Point>::showPose(widgets, &previous_);
    }

private:
    Point previous_;
};
