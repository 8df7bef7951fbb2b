// What the F+C, dithering and Magic Lamp animation editors do with their key
// points: the start point and up to 29 further points, one list line per
// further point ("[25 frames]"), the frame total, the point dialogs, the
// 30-point limit, saving and loading. The editor classes differ only in the
// record and the dialogs, given as template arguments:
//   StartDialog(QWidget* parent, const char* name, Point point)
//   NewDialog(QWidget* parent, const char* name, Point point, Point previous)
// both with exec(), wasAccepted() and point().
#pragma once

#include "animation/editors/KeyPointFileActions.h"
#include "animation/keys/KeyPointLimits.h"
#include "animation/keys/KeyPoints.h"
#include "platform/DialogService.h"

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>

#include <memory>
#include <vector>

template <class Point, class StartDialog, class NewDialog>
class KeyPointList {
public:
    static constexpr const char* kCaption = "Velmora - Renderer";

    KeyPointList(QDialog* editor, QListWidget* list, QLineEdit* total, const Point& start)
        : editor_(editor), list_(list), total_(total)
    {
        points_[0] = start;
        showTotal();
    }

    void editStartPoint()
    {
        auto dialog = std::make_unique<StartDialog>(editor_, "Edit Point", points_[0]);
        dialog->exec();
        if (dialog->wasAccepted())
            points_[0] = dialog->point();
    }

    void addPoint()
    {
        if (count_ == velmora::keys::kMaxKeyPoints) {
            DialogService::instance().warning(editor_, QString::fromLatin1(kCaption),
                                              QStringLiteral("Maximum Point Count is reached"));
            return;
        }
        const Point& last = points_[count_ - 1];
        auto dialog = std::make_unique<NewDialog>(editor_, "Edit Point", last, last);
        dialog->exec();
        if (!dialog->wasAccepted())
            return;
        points_[count_++] = dialog->point();
        list_->addItem(lineText(points_[count_ - 1]));
        showTotal();
    }

    void editPoint()
    {
        const int line = list_->currentRow();
        if (line < 0)
            return;
        auto dialog =
            std::make_unique<NewDialog>(editor_, "Edit Point", points_[line + 1], points_[line]);
        dialog->exec();
        if (!dialog->wasAccepted())
            return;
        points_[line + 1] = dialog->point();
        list_->item(line)->setText(lineText(points_[line + 1]));
        showTotal();
    }

    void deletePoint()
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

    void startAnimation()
    {
        started_ = count_ > 1;
        if (started_)
            editor_->accept();
        else
            editor_->close();
    }

    void save() const
    {
        velmora::saveKeyPoints(editor_, QString::fromLatin1(kCaption),
                               std::vector<Point>(points_, points_ + count_));
    }

    void load()
    {
        const auto loaded = velmora::loadKeyPoints(editor_, QString::fromLatin1(kCaption),
                                                   velmora::keys::kindOf(std::vector<Point>()));
        if (!loaded)
            return;
        const auto& points = std::get<std::vector<Point>>(*loaded);
        count_ = static_cast<int>(points.size());
        std::copy(points.begin(), points.end(), points_);
        list_->clear();
        for (int i = 1; i < count_; ++i)
            list_->addItem(lineText(points_[i]));
        showTotal();
    }

    bool started() const { return started_; }
    const Point* points() const { return points_; }
    int count() const { return count_; }

private:
    static QString lineText(const Point& point)
    {
        return QStringLiteral("[%1 frames]").arg(point.frames);
    }

    void showTotal()
    {
        int total = 0;
        for (int i = 1; i < count_; ++i)
            total += points_[i].frames;
        total_->setText(QString::number(total));
    }

    QDialog* editor_;
    QListWidget* list_;
    QLineEdit* total_;
    Point points_[velmora::keys::kMaxKeyPoints];
    int count_ = 1;
    bool started_ = false;
};
