/*
 * Turns the JSON content files into plain checked records. Each reader opens a DataFile and walks
 * it through DataNode, whose accessors throw at the first value of a wrong kind or range; small
 * helpers build parts, levels, grids and decorations, and the readers put these together. Rules
 * that span several records, such as where the rocket's id may lie, are checked after all the
 * levels are read. The DataFile is local to the reader, so records must hold copies of values and
 * never a node.
 */
#include "content/ContentLoader.h"

#include <optional>
#include <set>

#include "army/FighterFamily.h"
#include "content/FamilyArt.h"
#include "platform/engine/LogText.h"

namespace {

// The list has no length: it must end with a null pointer, which stops the loop.
std::set<std::string> namesOf(const char* const* list) {
    std::set<std::string> names;
    for (; *list; ++list) names.insert(*list);
    return names;
}
const std::set<std::string> hulls{"round", "square", "hex", "oct", "star", "diamond"};

// Pitch and cell size are shared by both grids, while centre and board colour come from the side's
// own section. A bad pitch is therefore reported at the shared field, whichever side is being
// read.
GridLook gridOf(const DataNode& grids, const char* side, float rowZeroDirection) {
    GridLook g;
    g.centre = grids[side]["centre"].vec2();
    g.pitch = grids["pitch"].vec2();
    g.cellSize = grids["cellSize"].vec2();
    g.rowZeroDirection = rowZeroDirection;
    g.board = grids[side]["board"].color();
    if (g.pitch.x <= 0 || g.pitch.y <= 0) grids["pitch"].fail("must be positive");
    if (g.cellSize.x <= 0 || g.cellSize.y <= 0) grids["cellSize"].fail("must be positive");
    return g;
}

std::vector<PartLook> partsOf(const DataNode& node, const std::string& key, size_t minCount) {
    std::vector<PartLook> parts;
    // Only an absent key with a minimum of 0 gives an empty result. With a higher minimum, the
    // lookup below reports the field as missing.
    if (!node.has(key) && minCount == 0) return parts;
    for (const DataNode& p : node[key].list(minCount)) parts.push_back(ContentLoader::partOf(p));
    return parts;
}

// A decoration names a prop of "props" for its parts, or lists them itself.
Decoration decorationOf(const DataNode& node, const DataNode* props) {
    Decoration d;
    d.name = node["name"].text();
    d.at = node["at"].vec2();
    d.scale = node.number("scale", 1, 0.01, 100);
    d.parallax = node.number("parallax", 0, -1, 1);
    // look is where the drawn parts and the spin come from: the decoration itself, or the prop it
    // names. Name, place, scale, parallax and themes are read from node either way, so with a
    // prop, any parts or spin written on the decoration are not used.
    DataNode look = node;
    if (node.has("prop")) {
        std::string prop = node["prop"].text();
        // props is null when the file has no "props" section, and then naming a prop fails in the
        // same way as naming an unknown one.
        if (!props || !props->has(prop)) node["prop"].fail("names no prop of \"props\"");
        look = (*props)[prop];
    }
    d.spin = look.number("spin", 0, -1000, 1000);
    d.spinLeft = look.boolean("spinLeft", false);
    d.parts = partsOf(look, "parts", 0);
    d.spinning = partsOf(look, "spinning", 0);
    d.spinAt = look.has("spinAt") ? look["spinAt"].vec2() : Vec2{};
    // Either list may be empty, but not both. The message points at look, so for a decoration with
    // a prop it names the prop's path.
    if (d.parts.empty() && d.spinning.empty()) look.fail("has no parts");
    // An empty list is refused, so the empty vector that means every theme can only come from
    // leaving the key out.
    if (node.has("themes"))
        for (const DataNode& t : node["themes"].list(1)) d.themes.push_back(t.integer(0, 999));
    return d;
}

ColorTemplate colorTemplateOf(const DataNode& node) {
    return {node["start"].color(), node["custom1"].color(), node["custom2"].color()};
}

// levelOf copies gear names as they stand, so this is where a misspelt one is caught. The failure
// is raised on the entry itself, which puts its place in the list into the message.
void checkGear(const DataNode& level, const std::set<std::string>& known) {
    if (!level.has("gear")) return;
    for (const DataNode& g : level["gear"].list())
        if (!known.contains(g.text())) g.fail("names no known part \"" + LogText::shown(g.text()) + "\"");
}

std::vector<UnitLevel> levelsOf(const DataNode& kind, const FighterFamily& family) {
    std::vector<UnitLevel> levels;
    const std::set<std::string> gear = namesOf(FamilyArt::gearNames(family.id));
    int position = 0;
    for (const DataNode& level : kind["levels"].list(1)) {
        checkGear(level, gear);
        // The position is the entry's index from 0, and the id is worked out from it. Moving an
        // entry within the file therefore changes the ids of the levels it passes.
        levels.push_back(ContentLoader::levelOf(level, position++, family));
    }
    return levels;
}

// The lowest id base above the family's: where its id range ends.
int32_t idRangeEnd(const FighterFamily& family) {
    // Were the bases 0, 100 and 200, the family at 100 would end at 200, and the one at 200 would
    // keep INT32_MAX. The end is exclusive: it is already the next family's first id.
    int32_t end = INT32_MAX;
    for (const FighterFamily& f : fighterFamilies)
        if (f.idBase > family.idBase) end = std::min(end, f.idBase);
    return end;
}

}  // namespace

// Reads only the fields that the named kind uses, so a "radius" on a circle is ignored. Required
// fields such as "sides" are looked up with the throwing operator, optional ones through a
// fallback.
Shape ContentLoader::shapeOf(const DataNode& node) {
    std::string kind = node["shape"].text();
    if (kind == "box") return Shape::box();
    if (kind == "rounded") return Shape::roundedBox(node.number("radius", 0.1f, 0, 100));
    if (kind == "capsule") return Shape::capsule();
    if (kind == "circle") return Shape::circle();
    if (kind == "polygon")
        return Shape::polygon(node["sides"].integer(3, 64), node.number("turn", 0, -360, 360));
    if (kind == "star")
        return Shape::star(node["sides"].integer(3, 64), node.number("ratio", 0.5f, 0.05, 0.95),
                           node.number("turn", 0, -360, 360));
    if (kind == "ring") return Shape::ring(node.number("ratio", 0.2f, 0.01, 1));
    if (kind == "convex") {
        std::vector<Vec2> corners;
        for (const DataNode& p : node["points"].list(3)) corners.push_back(p.vec2());
        return Shape::convex(std::move(corners));
    }
    // fail never returns, which is why no shape has to be returned after it.
    node["shape"].fail("must be one of box, rounded, capsule, circle, polygon, star, ring, convex");
}

// Shape, size and colour are required; offset, rotation and order fall back to zero. The size must
// be above zero on both axes.
PartLook ContentLoader::partOf(const DataNode& node) {
    PartLook p;
    p.shape = shapeOf(node);
    p.size = node["size"].vec2();
    if (p.size.x <= 0 || p.size.y <= 0) node["size"].fail("must be positive");
    p.at = node.has("at") ? node["at"].vec2() : Vec2{};
    p.rotation = node.number("rotation", 0, -360, 360);
    p.color = node["color"].color();
    p.order = node.integer("order", 0, -1000, 1000);
    return p;
}

// Fills the record for one level; the id comes from the position and family, not from the file.
// Gear names are not compared with the known ones here.
UnitLevel ContentLoader::levelOf(const DataNode& node, int position, const FighterFamily& family) {
    UnitLevel u;
    CatalogueEntry& c = u.record;
    c.id = idOf(position, family);
    c.family = family.id;
    // The upper bound fits a 32-bit int, and so does the sum of two such figures: 2,000,000,000 is
    // below 2,147,483,647.
    c.attack = node["attack"].integer(1, 1'000'000'000);
    c.life = node["life"].integer(1, 1'000'000'000);
    c.standDistance = node["standDistance"].number(0.1, 20);
    // Only volley families must give barrel and bullet figures. For other styles the fields are
    // not read and keep their defaults, even if the file holds them.
    if (family.style == FightStyle::volley) {
        c.barrelCount = node["barrels"].integer(1, 4);
        c.bulletScale = node["bulletScale"].number(0.05, 3);
        c.bulletSpeed = node["bulletSpeed"].number(0.5, 50);
        c.timeBtwBullets = node["timeBtwBullets"].number(0, 10);
        u.hull = node.text("hull", "round");
        if (!hulls.contains(u.hull))
            node["hull"].fail("must be one of round, square, hex, oct, star, diamond");
        u.barrelLength = node.number("barrelLength", 0.45f, 0.1, 2);
    }
    u.title = node["title"].text();
    u.scale = node["scale"].number(0.2, 3);
    u.body = node["body"].color();
    u.trim = node["trim"].color();
    u.gear = node.texts("gear");
    return u;
}

// Needs the complete level lists, and the rocket's final id and family. rocketNode serves only to
// put the right path into the messages.
void ContentLoader::checkCatalogue(const UnitCatalogueData& units, const DataNode& rocketNode) {
    const CatalogueEntry& r = units.rocket.record;
    auto known = [&](const std::vector<UnitLevel>& levels) {
        for (const UnitLevel& l : levels)
            if (l.record.id == r.id) return true;
        return false;
    };
    // Every family is searched, not just the rocket's, because a shared id would make a record
    // ambiguous whatever family it belongs to.
    for (const FamilyUnits& family : units.families)
        if (known(family.levels)) rocketNode["id"].fail("must be an id no catalogue record has");
    const FighterFamily& family = familyOf(r.family);
    // The length is the number of levels read from the file, before any shortening of the
    // catalogue.
    int32_t length = static_cast<int32_t>(units.levels(r.family).size());
    // Below the family's id base an id would read as a negative position, which merges nowhere but is not
    // a level either: keep the rocket within its family's id range. (Below a base of 0 the last-level check
    // refuses it.)
    if (family.idBase > 0 && r.id < family.idBase)
        rocketNode["id"].fail("must be " + std::to_string(family.idBase) + " or more for a " +
                              std::string(family.logName) + " rocket");
    // Together with the check above this keeps the id from the family's base up to, but not
    // including, the next base. With bases 100 and 200, an id of 199 passes here and 200 fails.
    if (r.id >= idRangeEnd(family))
        rocketNode["id"].fail("must be below " + std::to_string(idRangeEnd(family)) + " for a " +
                              std::string(family.logName) + " rocket");
    if (!isLastLevel(r.id, family, length)) rocketNode["id"].fail("must count as a last level of its kind");
}

// Reads three files in turn: arena.json, statues.json and colors.json. An error in the first is
// thrown before the other two are opened.
ArenaLook ContentLoader::readArena(const std::filesystem::path& dir) {
    DataFile file(dir, "arena.json");
    ArenaLook a;
    DataNode camera = file["camera"];
    a.orthographicSize = camera["orthographicSize"].positive();
    a.minVisibleWidth = camera["minVisibleWidth"].number(0, 1000);
    a.cameraBackground = camera["background"].color();
    a.startOffset = camera["startOffset"].number(0, 1000);
    DataNode borders = file["borders"];
    a.borderX = borders["x"].vec2();
    a.borderY = borders["y"].vec2();
    // Equal edges fail too, so the space between the borders has a width above zero.
    if (!(a.borderX.x < a.borderX.y)) borders["x"].fail("must go from left to right");
    if (!(a.borderY.x < a.borderY.y)) borders["y"].fail("must go from bottom to top");
    a.wallWidth = file["walls"]["width"].positive();
    a.wallHeight = file["walls"]["height"].positive();
    a.pieceSize = file["background"]["pieceSize"].vec2();
    if (a.pieceSize.x <= 0 || a.pieceSize.y <= 0) file["background"]["pieceSize"].fail("must be positive");

    DataNode grids = file["grids"];
    a.playerGrid = gridOf(grids, "player", 1);
    a.enemyGrid = gridOf(grids, "enemy", -1);
    a.boardEdge = grids["boardEdge"].color();
    a.cellColor = grids["cell"].color();
    a.cellEdge = grids["cellEdge"].color();
    a.markerColor = grids["marker"].color();

    a.statueAt = file["statue"]["at"].vec2();
    a.statueScale = file["statue"]["scale"].positive();
    // A DataNode can't be made without a file, so the optional stands for a missing section.
    // decorationOf receives it as a pointer, null when absent.
    std::optional<DataNode> props;
    if (file.root().has("props")) props = file["props"];
    for (const DataNode& d : file["decorations"].list())
        a.decorations.push_back(decorationOf(d, props ? &*props : nullptr));

    DataFile statues(dir, "statues.json");
    // Each statue needs at least one part, and the list needs the minimum number of statues.
    for (const DataNode& s : statues["statues"].list(minimumStatues))
        a.statues.push_back({s["name"].text(), partsOf(s, "parts", 1)});

    DataFile colors(dir, "colors.json");
    for (const DataNode& t : colors["templates"].list(1)) a.colorTemplates.push_back(colorTemplateOf(t));
    return a;
}

// Reads the teams, then each family's pace, then each family's levels, and the rocket last, since
// its checks compare it with the levels.
UnitCatalogueData ContentLoader::readUnits(const std::filesystem::path& dir) {
    DataFile file(dir, "units.json");
    UnitCatalogueData u;
    DataNode teams = file["teams"];
    u.allyTeam = teams["ally"].color();
    u.enemyTeam = teams["enemy"].color();
    u.allyShot = teams["allyShot"].color();
    u.enemyShot = teams["enemyShot"].color();
    for (const FighterFamily& family : fighterFamilies)
        u.families[indexOf(family.id)].triggFreq =
            file[std::string(family.contentKey)]["triggFreq"].number(0.1, 10);
    for (const FighterFamily& family : fighterFamilies)
        u.levels(family.id) = levelsOf(file[std::string(family.contentKey)], family);

    // The rocket names its family as a saved fighter does: by the flag, then by its id.
    DataNode rocket = file["rocket"];
    bool rocketFlag = rocket["isMelee"].boolean();
    u.rocket = levelOf(rocket, 0, familyOf(FamilyId::melee));
    u.rocket.record.isRocket = true;
    u.rocket.record.id = rocket["id"].integer(-1'000'000, 1'000'000);
    // Must follow the line that sets the id, because the family is found from the flag and that
    // id.
    u.rocket.record.family = familyOfStored(rocketFlag, u.rocket.record.id).id;
    checkCatalogue(u, rocket);
    return u;
}

// The caller's name lists decide what is read: a listed name that the file lacks stops the load,
// and an entry that nobody lists is ignored.
UiLook ContentLoader::readUi(const std::filesystem::path& dir, const std::vector<std::string>& boxes,
                             const std::vector<std::string>& colors, const std::vector<std::string>& texts) {
    DataFile file(dir, "ui.json");
    UiLook ui;
    DataNode b = file["boxes"];
    for (const std::string& name : boxes) {
        DataNode n = b[name];
        UiBox box;
        box.anchor = n.has("anchor") ? n["anchor"].vec2() : Vec2{};
        box.at = n.has("at") ? n["at"].vec2() : Vec2{};
        box.size = n["size"].vec2();
        // Zero is allowed here, unlike for drawn parts; only negative sizes are refused.
        if (box.size.x < 0 || box.size.y < 0) n["size"].fail("must not be negative");
        box.color = n.has("color") ? n["color"].color() : Color::white();
        box.fontSize = n.number("fontSize", 56, 4, 400);
        ui.boxes[name] = box;
    }
    for (const std::string& name : colors) ui.colors[name] = file["colors"][name].color();
    for (const std::string& name : texts) ui.texts[name] = file["texts"][name].text();
    return ui;
}
