// The volume's pose at a key point and the length of the segment that ends
// there: the fields the F+C, dithering and Magic Lamp key points share.
#pragma once

struct KeyPose {
    // Angles in degrees, -180 to 180; the flag gives the sense of the turn
    // of the segment that ends at this point.
    int xRot = 0;
    bool xRotClockwise = true;
    int yRot = 0;
    bool yRotClockwise = true;
    int zRot = 0;
    bool zRotClockwise = true;
    float zoom = 1.0f; // volume scale, 0 to 4
    int frames = 2; // frames of the segment ending here, 2 to 250
};
