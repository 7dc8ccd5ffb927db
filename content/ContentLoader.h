#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "content/ContentModel.h"
#include "content/DataFile.h"
#include "content/UiLook.h"

// Reads and checks the content files. Each reader throws ContentError with one line naming the file and the
// field at the first problem it finds.
class ContentLoader {
  public:
    static ArenaLook readArena(const std::filesystem::path& dir);
    static UnitCatalogueData readUnits(const std::filesystem::path& dir);
    static UiLook readUi(const std::filesystem::path& dir, const std::vector<std::string>& boxes,
                         const std::vector<std::string>& colors, const std::vector<std::string>& texts);

    // The pieces, public for the tests and the builders.
    static Shape shapeOf(const DataNode& node);
    static PartLook partOf(const DataNode& node);
    static UnitLevel levelOf(const DataNode& node, int position, const FighterFamily& family);
    // The catalogue's own rules: ids by position, the rocket's id unknown to both catalogues and at a last
    // level for its kind, so two rockets never merge.
    static void checkCatalogue(const UnitCatalogueData& units, const DataNode& rocketNode);

    static constexpr int minimumStatues = 14;
};
