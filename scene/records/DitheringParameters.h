// 3D Dithering as one record: the switch, the lattice's line distance and
// size (0 to 2), and which parts the lattice shows.
#pragma once

struct DitheringParameters {
    bool on = false;
    float distance = 1.0f;
    float size = 1.0f;
    bool context = true; // the context between the lines
    bool structure = true; // the structure along the lines
    bool secondRow = true; // a second row of lines
    bool secondRowStructure = false; // the structure along the second row

    // The same lattice: the mask built for one serves the other (every
    // value but the switch and the context shapes the mask).
    bool sameLattice(const DitheringParameters& other) const
    {
        return distance == other.distance && size == other.size && structure == other.structure
            && secondRow == other.secondRow && secondRowStructure == other.secondRowStructure;
    }
    bool operator==(const DitheringParameters& other) const
    {
        return on == other.on && sameLattice(other) && context == other.context;
    }
    bool operator!=(const DitheringParameters& other) const { return !(*this == other); }
};
