// The slice views as one record: which layout the window shows, where the
// crosshair stands (a voxel index per axis: the axial view shows slice z,
// the coronal view slice y, the sagittal view slice x) and the window and
// level the slices' samples are mapped to grey with, in the volume's own
// sample values.
#pragma once

enum class ViewLayout {
    ThreeDOnly, // the 3D view alone
    ThreeDAndSlices // the 3D view with the axial, coronal and sagittal slices beside it
};

struct SliceSettings {
    ViewLayout layout = ViewLayout::ThreeDOnly;
    int crosshair[3] = {0, 0, 0}; // voxel index x, y, z
    double window = 256.0; // width of the sample range drawn as grey, above 0
    double level = 128.0; // sample value drawn as middle grey

    bool operator==(const SliceSettings& other) const
    {
        return layout == other.layout && crosshair[0] == other.crosshair[0]
            && crosshair[1] == other.crosshair[1] && crosshair[2] == other.crosshair[2]
            && window == other.window && level == other.level;
    }
    bool operator!=(const SliceSettings& other) const { return !(*this == other); }
};
