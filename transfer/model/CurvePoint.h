// One point of an editable curve: x and y both in 0..1.
#pragma once

struct CurvePoint {
    float x;
    float y;
};
