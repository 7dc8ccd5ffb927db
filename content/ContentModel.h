#pragma once
// The records the content files are read into. Plain data: the loaders in ContentLibrary fill them once at
// start-up, the builders read them. World lengths are world units, canvas lengths canvas units (1080 x 1920).
#include <array>
#include <string>
#include <vector>

#include "army/CatalogueEntry.h"
#include "platform/engine/Color.h"
#include "platform/engine/Vec2.h"
#include "platform/render/Shape.h"
#include "presentation/ColorTemplate.h"

// One drawn piece of a decoration or statue: a shape at an offset from its object's centre.
struct PartLook {
    Shape shape;
    Vec2 size{1, 1};
    Vec2 at{};
    float rotation = 0;
    Color color;
    int order = 0;  // within the object's layer
};

// One level of one kind: the catalogue figures (templates are wired later) and how it looks.
struct UnitLevel {
    CatalogueEntry record;
    std::string title;              // shown on its card: "Knight"
    float scale = 1;                // size of the fighter
    Color body, trim;               // main and accent colours
    std::vector<std::string> gear;  // named parts the template builder knows ("sword", "shield", ...)
    std::string hull = "round";     // ranged: the turret's outline
    float barrelLength = 0.45f;     // ranged
};

// One family's section of the unit catalogue file.
struct FamilyUnits {
    std::vector<UnitLevel> levels;  // by position
    float triggFreq = 1;            // pace of its idle and attack animations
};

struct UnitCatalogueData {
    std::array<FamilyUnits, familyCount> families;  // in the family table's order
    UnitLevel rocket;
    Color allyTeam, enemyTeam;  // ring and badge colours of each side
    Color allyShot, enemyShot;  // projectile colours of each side

    std::vector<UnitLevel>& levels(FamilyId f) { return families[indexOf(f)].levels; }
    const std::vector<UnitLevel>& levels(FamilyId f) const { return families[indexOf(f)].levels; }
};

struct GridLook {
    Vec2 centre;  // world, as it ends up after start-up (the builder adds the start-up offset)
    Vec2 pitch;   // distance between cell centres: columns, rows
    Vec2 cellSize;
    float rowZeroDirection = 1;  // +1: row 0 is the top row (player's grid); -1: the bottom row (enemy's)
    Color board;                 // the board under the cells, tinted by the side
};

struct Decoration {
    std::string name;
    Vec2 at;
    float scale = 1;
    float parallax = 0;     // fraction of the camera's height it follows
    float spin = 0;         // rotations per minute of its spinning parts (0: none)
    bool spinLeft = false;  // clockwise
    std::vector<PartLook> parts;
    std::vector<PartLook> spinning;  // parts of a child that turns
    Vec2 spinAt{};                   // where that child sits
    std::vector<int> themes;         // the colour themes (BackgroundTheme templates) it shows in; empty: all
};

struct StatueLook {
    std::string name;
    std::vector<PartLook> parts;
};

struct ArenaLook {
    float orthographicSize = 8;  // half the visible height, world units
    float minVisibleWidth = 0;   // the five columns and their margin: narrower screens see more height
    Color cameraBackground;
    float startOffset = 20.6f;  // start-up moves the camera and both grids down by this
    Vec2 borderX, borderY;      // projectile borders around the camera: left/right x, lower/upper y
    float wallWidth = 1, wallHeight = 40;
    Vec2 pieceSize{17, 30};  // background piece before its quarter turn: length (becomes height), width
    GridLook playerGrid, enemyGrid;
    Color boardEdge, cellColor, cellEdge, markerColor;
    Vec2 statueAt;
    float statueScale = 1;
    std::vector<Decoration> decorations;
    std::vector<StatueLook> statues;
    std::vector<ColorTemplate> colorTemplates;
};
